/*
 * Folds Win32 error codes into the smaller set of ErrorNumber values and throws them as a Failure.
 * failWithLastError reads the thread's last error and passes it to failWith, which maps it through
 * errorNumberFor. Detail is lost on the way: whoever catches the Failure cannot tell the codes of
 * one group apart.
 */
#include "system_errors.hpp"

#include "win32_api.hpp"

namespace platform::win32 {

ErrorNumber errorNumberFor(std::uint32_t systemError) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
        return ErrorNumber::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ErrorNumber::PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return ErrorNumber::TooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    // A file that another process holds open gives the same number as one the account has no
    // rights to.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ErrorNumber::PermissionDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return ErrorNumber::BadFileNameOrNumber;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ErrorNumber::OutOfMemory;
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
        return ErrorNumber::DeviceUnavailable;
    case ERROR_NOT_SAME_DEVICE:
        return ErrorNumber::RenameAcrossDisks;
    case ERROR_NOT_READY:
        return ErrorNumber::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return ErrorNumber::DeviceIoError;
    case ERROR_HANDLE_EOF:
        return ErrorNumber::InputPastEnd;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return ErrorNumber::DiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return ErrorNumber::FileAlreadyExists;
    case ERROR_INVALID_PARAMETER:
        return ErrorNumber::InvalidCall;
    // Unlisted codes land here, and so does 0, so a Failure is thrown even when no error was
    // recorded.
    default:
        return ErrorNumber::PathFileAccessError;
    }
}

void failWith(std::uint32_t systemError) {
    throw Failure(errorNumberFor(systemError));
}

void failWithLastError() {
    // Call this straight after the function that failed: another system call in between may
    // replace the last error.
    failWith(GetLastError());
}

}  // namespace platform::win32
