#pragma once
// The screen side of the terminal, shared by the message boxes and the
// progress window. On a terminal the progress window's lines stay the last
// ones written and are redrawn in place; a box is written below them, and the
// window is drawn again under the box once it is answered, so the screen reads
// top to bottom as a history of the run.
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// What is shown on the console besides the boxes: the progress window.
class ConsolePainter {
public:
    virtual ~ConsolePainter() = default;
    // Draws the current state when it differs from what is on the screen.
    virtual void paint() = 0;
};

class Console {
public:
    Console(int fd, bool isTerminal);

    bool isTerminal() const { return isTerminal_; }
    // The terminal's width in columns (80 when it cannot be told).
    int columns() const;
    void write(std::string_view text);

    // Replaces the live block (the lines drawn last) by these lines, in place.
    void drawLiveBlock(const std::vector<std::string>& lines);
    void eraseLiveBlock();
    bool hasLiveBlock() const { return liveLines_ > 0; }

    void setPainter(ConsolePainter* painter) { painter_ = painter; }
    // Around a modal box: the window shows its latest state, the box goes
    // below it, and afterwards the window is drawn again under the box.
    void beforeModal();
    void afterModal();

private:
    int fd_;
    bool isTerminal_;
    std::size_t liveLines_ = 0;
    ConsolePainter* painter_ = nullptr;
};

}  // namespace platform::posix
