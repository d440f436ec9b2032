/*
 * Writes text to a descriptor and redraws a block of lines in place. The count of lines drawn last
 * says how far to move up, and it holds only while the cursor stays just below them. Other output
 * therefore goes between beforeModal and afterModal.
 */
#include "console.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {

Console::Console(int fd, bool isTerminal) : fd_(fd), isTerminal_(isTerminal) {}

int Console::columns() const {
    winsize size{};
    if (isTerminal_ && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void Console::write(std::string_view text) {
    while (!text.empty()) {
        ssize_t done = ::write(fd_, text.data(), text.size());
        if (done < 0 && errno == EINTR) continue;
        // A screen that is gone (closed pipe, hung-up terminal) cannot be
        // told anything; the run goes on as with nobody watching.
        if (done <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(done));
    }
}

void Console::drawLiveBlock(const std::vector<std::string>& lines) {
    std::string out;
    // Goes up one row per old line and clears from there; a line wide enough to wrap would break
    // the count.
    if (liveLines_ > 0) out += "\r\x1b[" + std::to_string(liveLines_) + "A\x1b[J";
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    write(out);
    liveLines_ = lines.size();
}

void Console::eraseLiveBlock() {
    if (liveLines_ == 0) return;
    write("\r\x1b[" + std::to_string(liveLines_) + "A\x1b[J");
    liveLines_ = 0;
}

void Console::beforeModal() {
    if (painter_ != nullptr) painter_->paint();
    // With the count at zero, the next block is drawn below the box instead of over it.
    liveLines_ = 0;
}

void Console::afterModal() {
    if (painter_ != nullptr) painter_->paint();
}

}  // namespace platform::posix
