/*
 * Puts a terminal into key-by-key input on construction and restores the saved settings on
 * destruction, unless the switch had failed.
 */
#include "raw_mode.hpp"

#include <unistd.h>

#include "interruption.hpp"

namespace platform::posix {

RawMode::RawMode(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Remembered before the switch, so raw mode is never on without its way back being known.
    rememberTerminalSettings(fd_, saved_);
    active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    if (!active_) forgetTerminalSettings();
}

RawMode::~RawMode() {
    if (!active_) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    forgetTerminalSettings();
}

}  // namespace platform::posix
