#pragma once
// The operator's input has ended (end of the answers' pipe, Ctrl-D or
// Ctrl-C at a box). The program must stop at once, as Abort in the update's
// error dialog does: close every file and exit with a non-zero code. Not a
// platform::Failure, so no guarded step can catch it and carry on.
#include <exception>

namespace platform::posix {

class InputEnded : public std::exception {
public:
    const char* what() const noexcept override { return "a entrada do operador terminou"; }
};

}  // namespace platform::posix
