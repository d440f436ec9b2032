#pragma once
// The one place where the file system's errno values become Failures.
#include "platform/failure.hpp"

namespace platform::posixfs {

ErrorNumber errorNumberFor(int errnoValue);
[[noreturn]] void raiseErrno(int errnoValue);
[[noreturn]] void raise(ErrorNumber number);

}  // namespace platform::posixfs
