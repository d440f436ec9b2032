#pragma once
// The operator's side of the terminal: whole lines (answers from a pipe, a
// typed folder path) or single key presses (a box on a terminal). One buffer
// serves both, so keys typed ahead are never lost between the two.
#include <functional>
#include <optional>
#include <string>

namespace platform::posix {

enum class KeyKind { Enter, Escape, Character, Other, End };

struct Key {
    KeyKind kind = KeyKind::Other;
    char character = 0;  // for Character: the byte typed
};

// Whether a byte can be read from fd within timeoutMs (negative: no limit,
// the read that follows waits; false then means nothing more will come).
// Tests replace it to decide when keys arrive.
using InputWait = std::function<bool(int fd, int timeoutMs)>;

// poll(2) on the descriptor.
bool pollForInput(int fd, int timeoutMs);

class InputSource {
public:
    explicit InputSource(int fd, InputWait wait = pollForInput);

    int fd() const { return fd_; }
    bool isTerminal() const;

    // One line without its line end (a carriage return before it goes too);
    // a last line without a line end counts; nothing at the end of input.
    std::optional<std::string> readLine();

    // One key press; the terminal must be in raw mode. Escape sequences
    // (arrows, function keys) and non-ASCII characters come back as Other;
    // Ctrl-C, Ctrl-D and the end of input as End.
    Key readKey();

private:
    static constexpr int kEnd = -1;
    static constexpr int kTimedOut = -2;
    // The next byte; waits at most timeoutMs (negative: no limit).
    int nextByte(int timeoutMs);

    int fd_;
    InputWait wait_;
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace platform::posix
