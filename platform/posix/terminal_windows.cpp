#include "terminal_windows.hpp"

#include <utility>

#include "progress_view.hpp"

namespace platform::posix {

std::unique_ptr<StatusWindow> TerminalWindows::showStatusWindow(const StatusWindowLayout& layout) {
    auto window = std::make_unique<TerminalStatusWindow>(*this, console_, layout);
    window->paint();
    return window;
}

void TerminalWindows::doEvents() {
    if (shown_ != nullptr) shown_->paint();
}

TerminalStatusWindow::TerminalStatusWindow(TerminalWindows& owner, Console& console, StatusWindowLayout layout)
    : owner_(owner), console_(console), state_(std::move(layout)) {
    // One window at a time is drawn: a newer one takes the screen.
    owner_.shown_ = this;
    console_.setPainter(this);
}

TerminalStatusWindow::~TerminalStatusWindow() { close(); }

void TerminalStatusWindow::close() {
    if (!open_) return;
    open_ = false;
    if (owner_.shown_ != this) return;
    owner_.shown_ = nullptr;
    console_.setPainter(nullptr);
    if (console_.isTerminal()) {
        // The last state stays on the screen above the box that followed it;
        // a window still at the bottom goes away.
        if (console_.hasLiveBlock()) console_.eraseLiveBlock();
    }
}

void TerminalStatusWindow::paint() {
    if (!open_) return;
    undrawn_ = false;
    if (console_.isTerminal()) {
        // A blank line keeps the window apart from what was written above it.
        std::vector<std::string> lines{""};
        for (std::string& line : renderProgressWindow(state_, console_.columns(), true)) lines.push_back(std::move(line));
        if (console_.hasLiveBlock() && lines == drawnLines_) return;
        console_.drawLiveBlock(lines);
        drawnLines_ = std::move(lines);
        return;
    }
    std::string line = progressLine(state_);
    if (line == drawnLine_) return;
    console_.write(line + "\n");
    drawnLine_ = std::move(line);
}

}  // namespace platform::posix
