#pragma once
// The one place where the file system's errno values become Failures.
#include <string>

#include "platform/failure.hpp"

namespace platform::posixfs {

ErrorNumber errorNumberFor(int errnoValue);
[[noreturn]] void raiseErrno(int errnoValue);
[[noreturn]] void raise(ErrorNumber number);
// A folder holding one name twice, differing only in case: Windows, where the
// store's files come from, cannot hold both, so neither is taken for the file.
[[noreturn]] void raiseSameNameTwice(const std::string& folder, const std::string& one, const std::string& other);

}  // namespace platform::posixfs
