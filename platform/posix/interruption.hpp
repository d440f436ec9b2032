#pragma once
// SIGINT, SIGTERM and SIGHUP end the program at once, as a crash would,
// which the update survives by design; on the way out the terminal gets its
// settings back and the operator reads the program's last word.
#include <termios.h>

#include <string>

namespace platform::posix {

// Installs the handlers (once per process).
void installInterruptionHandlers();
// The line shown when a signal ends the program.
void setInterruptionNotice(const std::string& text);
// The settings a signal puts back while a box reads keys; forgotten again
// when the box ends.
void rememberTerminalSettings(int fd, const termios& settings);
void forgetTerminalSettings();

}  // namespace platform::posix
