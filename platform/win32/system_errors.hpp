#pragma once
// System error codes become the runtime's error numbers once, here.
#include <cstdint>

#include "platform/failure.hpp"

namespace platform::win32 {

ErrorNumber errorNumberFor(std::uint32_t systemError);

// Raises the Failure for the calling thread's last system error.
[[noreturn]] void failWithLastError();
[[noreturn]] void failWith(std::uint32_t systemError);

}  // namespace platform::win32
