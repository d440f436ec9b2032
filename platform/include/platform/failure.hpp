#pragma once
// A failing platform operation raises a Failure: an error number and the
// Portuguese description a Portuguese Windows shows for it. Backends translate
// their system's errors once, at their edge.
#include <stdexcept>
#include <string>

namespace platform {

// Error numbers of the runtime the store's program was written with; the
// descriptions are what the operator has always seen for them.
enum class ErrorNumber : int {
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEnd = 62,
    BadRecordNumber = 63,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    RenameAcrossDisks = 74,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ObjectRequired = 424,
    CannotCreateObject = 429,
    DllNotFound = 48,
    EntryPointNotFound = 453,
};

// The Portuguese description of a known error number ("Erro de aplicativo
// ou definido pelo objeto" for any other).
std::string describe(ErrorNumber number);

class Failure : public std::runtime_error {
public:
    Failure(ErrorNumber number, std::string description);
    explicit Failure(ErrorNumber number);

    ErrorNumber number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

private:
    ErrorNumber number_;
    std::string description_;
};

}  // namespace platform
