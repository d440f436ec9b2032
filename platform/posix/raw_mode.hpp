#pragma once
// Key-by-key reading on a terminal: no echo, no line editing, no signals
// from Ctrl-C (the box reads it as a key). The previous settings come back
// when the guard goes, whatever way the box ends.
#include <termios.h>

namespace platform::posix {

class RawMode {
public:
    explicit RawMode(int fd);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

private:
    int fd_;
    bool active_ = false;
    termios saved_{};
};

}  // namespace platform::posix
