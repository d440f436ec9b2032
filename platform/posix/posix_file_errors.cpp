/*
 * Maps errno values to the program's own error numbers in one switch and throws the result as a
 * Failure. raiseErrno goes through that switch, while raise takes a number already chosen. An
 * errno the switch does not list becomes PathFileAccessError, so a caller may pass whatever value
 * it got.
 */
#include "posix_file_errors.hpp"

#include <cerrno>

namespace platform::posixfs {

ErrorNumber errorNumberFor(int errnoValue) {
    switch (errnoValue) {
    case ENOENT: return ErrorNumber::FileNotFound;
    case EEXIST:
    case ENOTEMPTY: return ErrorNumber::FileAlreadyExists;
    case EACCES:
    case EPERM:
    case EROFS:  // a write-protected disk reads as permission denied on Windows too
        return ErrorNumber::PermissionDenied;
    // An exhausted quota and a file past the size limit count as a full disk too: in each case the
    // write found no room.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorNumber::DiskFull;
    case ENOTDIR: return ErrorNumber::PathNotFound;
    case EISDIR:
    case ELOOP:  // a link where a file was to be opened: never followed
        return ErrorNumber::PathFileAccessError;
    case EMFILE:
    case ENFILE: return ErrorNumber::TooManyFiles;
    case EIO: return ErrorNumber::DeviceIoError;
    case EXDEV: return ErrorNumber::RenameAcrossDisks;
    case ENOMEM: return ErrorNumber::OutOfMemory;
    case EBADF: return ErrorNumber::BadFileNameOrNumber;
    default: return ErrorNumber::PathFileAccessError;
    }
}

void raiseErrno(int errnoValue) { throw Failure(errorNumberFor(errnoValue)); }

void raise(ErrorNumber number) { throw Failure(number); }

void raiseSameNameTwice(const std::string& folder, const std::string& one, const std::string& other) {
    // The usual text comes first, then the folder and both names.
    throw Failure(ErrorNumber::FileAlreadyExists,
                  describe(ErrorNumber::FileAlreadyExists) + ": a pasta " + folder + " tem os arquivos " + one +
                      " e " + other + ", nomes que só diferem em maiúsculas e minúsculas. Deixe na pasta "
                      "apenas um deles.");
}

}  // namespace platform::posixfs
