/*
 * Ends the process from a signal handler after putting the terminal in order. The setters store
 * the notice and the terminal settings in globals while the signals are blocked; the handler reads
 * them, writes its text with plain write calls and exits without running destructors.
 */
#include "interruption.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace platform::posix {
namespace {

// Everything the handler reads is plain storage filled with the signals
// blocked, so the handler never sees half of it.
std::array<char, 512> notice{};
std::size_t noticeLength = 0;
int terminalFd = -1;
termios terminalSettings{};

// Holds the three signals off for a scope, then restores the earlier mask; a signal that arrives
// meanwhile is delivered after the update.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_{};
};

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        // write may take only part of the text, so the rest goes out in further turns; an error
        // drops it.
        const ssize_t done = ::write(STDOUT_FILENO, text, length);
        if (done <= 0) return;
        text += done;
        length -= static_cast<std::size_t>(done);
    }
}

extern "C" void onInterruption(int signal) {
    if (terminalFd >= 0) tcsetattr(terminalFd, TCSANOW, &terminalSettings);
    if (isatty(STDOUT_FILENO) == 1) writeAll("\x1b[0m\x1b[?25h", 10);
    writeAll("\n", 1);
    if (noticeLength > 0) {
        writeAll(notice.data(), noticeLength);
        writeAll("\n", 1);
    }
    // SIGINT is 2, so it gives exit code 130, the value shells use for it.
    _exit(128 + signal);
}

}  // namespace

void installInterruptionHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    // All three are masked while the handler runs, so a second one cannot cut into it.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void setInterruptionNotice(const std::string& text) {
    SignalsBlocked blocked;
    // Text beyond the 512 bytes of storage is cut off.
    noticeLength = std::min(text.size(), notice.size());
    std::copy_n(text.begin(), noticeLength, notice.begin());
}

void rememberTerminalSettings(int fd, const termios& settings) {
    SignalsBlocked blocked;
    terminalSettings = settings;
    terminalFd = fd;
}

void forgetTerminalSettings() {
    SignalsBlocked blocked;
    // The descriptor alone tells the handler whether there are settings to put back.
    terminalFd = -1;
}

}  // namespace platform::posix
