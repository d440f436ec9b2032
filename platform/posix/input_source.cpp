/*
 * Turns the bytes of one descriptor into lines or key presses. Both readers draw on nextByte,
 * which hands out buffer_ from position_ and reads again when it is used up. Once the input has
 * ended, ended_ keeps it so and no further read is tried.
 */
#include "input_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::posix {
namespace {
// An Esc key arrives alone; the bytes of an escape sequence follow at once.
constexpr int kSequenceGapMs = 40;
constexpr char kCtrlC = 0x03;
constexpr char kCtrlD = 0x04;
constexpr char kEsc = 0x1B;
}  // namespace

bool pollForInput(int fd, int timeoutMs) {
    if (timeoutMs < 0) return true;
    pollfd waiting{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&waiting, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // A poll error counts as ready, so that the read that follows meets it and ends the input.
    return ready != 0;
}

InputSource::InputSource(int fd, InputWait wait) : fd_(fd), wait_(std::move(wait)) {}

bool InputSource::isTerminal() const { return isatty(fd_) == 1; }

// Gives 0 to 255 for a byte, else kEnd or kTimedOut; the unsigned cast keeps a 0xFF byte from
// passing for kEnd.
int InputSource::nextByte(int timeoutMs) {
    if (position_ < buffer_.size()) return static_cast<unsigned char>(buffer_[position_++]);
    if (ended_) return kEnd;
    if (!wait_(fd_, timeoutMs)) {
        if (timeoutMs >= 0) return kTimedOut;
        ended_ = true;  // a wait without limit that gives up: nothing more will come
        return kEnd;
    }
    char chunk[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd_, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // A read error is as final for the operator as the end of the input.
        ended_ = true;
        return kEnd;
    }
    buffer_.assign(chunk, static_cast<std::size_t>(got));
    position_ = 1;
    return static_cast<unsigned char>(buffer_[0]);
}

std::optional<std::string> InputSource::readLine() {
    std::string line;
    for (;;) {
        int byte = nextByte(-1);
        // An empty line gives an empty string; nullopt is left for input that ends with nothing
        // collected.
        if (byte == kEnd) {
            if (line.empty()) return std::nullopt;
            break;
        }
        if (byte == '\n') break;
        line += static_cast<char>(byte);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Key InputSource::readKey() {
    int byte = nextByte(-1);
    if (byte == kEnd || byte == kCtrlC || byte == kCtrlD) return {KeyKind::End, 0};
    if (byte == '\r' || byte == '\n') return {KeyKind::Enter, 0};
    if (byte == kEsc) {
        int next = nextByte(kSequenceGapMs);
        if (next == kTimedOut) return {KeyKind::Escape, 0};
        if (next == kEnd) return {KeyKind::End, 0};
        // CSI and SS3 sequences end with a byte from '@' to '~'.
        if (next == '[' || next == 'O') {
            // The up arrow is ESC [ A and F5 is ESC [ 1 5 ~. The '[' lies in the final range
            // itself, so it has to be consumed before this loop.
            for (;;) {
                int part = nextByte(kSequenceGapMs);
                if (part == kEnd) return {KeyKind::End, 0};
                if (part == kTimedOut || (part >= '@' && part <= '~')) break;
            }
        }
        return {KeyKind::Other, 0};
    }
    if (byte >= 0x80) {
        // The bytes of one character make one press: 0xC3 0xA9 gives a single Other, because bytes
        // of the form 10xxxxxx continue the character before them.
        while (position_ < buffer_.size() && (static_cast<unsigned char>(buffer_[position_]) & 0xC0) == 0x80) {
            ++position_;
        }
        return {KeyKind::Other, 0};
    }
    return {KeyKind::Character, static_cast<char>(byte)};
}

}  // namespace platform::posix
