/*
 * Holds the state of a progress window and draws it apart from changing it. The setters store a
 * new value and mark the window undrawn; TerminalWindows::doEvents then calls paint on the window
 * in shown_, which clears the mark. A window enters itself in shown_ and as the console's painter
 * when it is built and takes itself out in close. These are plain references and pointers, so the
 * TerminalWindows and the Console must outlive the window.
 */
#pragma once
// The progress window on the console. Changes are drawn when window events
// run (doEvents) and before a box is shown, as a window repaints on Windows.
#include <memory>

#include "console.hpp"
#include "platform/windows.hpp"

namespace platform::posix {

class TerminalWindows : public Windows {
public:
    explicit TerminalWindows(Console& console) : console_(console) {}

    std::unique_ptr<StatusWindow> showStatusWindow(const StatusWindowLayout& layout) override;
    void doEvents() override;

private:
    Console& console_;
    // Null or the newest window while it is open; not owned. Closing an older window leaves this
    // pointer alone, so the newer one stays on the screen.
    ConsolePainter* shown_ = nullptr;
    friend class TerminalStatusWindow;
};

class TerminalStatusWindow : public StatusWindow, public ConsolePainter {
public:
    TerminalStatusWindow(TerminalWindows& owner, Console& console, StatusWindowLayout layout);
    ~TerminalStatusWindow() override;
    TerminalStatusWindow(const TerminalStatusWindow&) = delete;
    TerminalStatusWindow& operator=(const TerminalStatusWindow&) = delete;

    void setCaption(const std::string& caption) override { change(state_.caption, caption); }
    void setFileLabel(const std::string& text) override { change(state_.fileLabelText, text); }
    void setBarFrameText(const std::string& text) override { change(state_.barFrameText, text); }
    void setBar(const TwipsRect& bar) override {
        // The width is compared before the whole bar is copied, as afterwards it would always look
        // unchanged. A bar that differs only in its other members is stored without marking the
        // window undrawn.
        change(state_.bar.width, bar.width);
        state_.bar = bar;
    }
    void close() override;
    bool changedSinceDrawn() const override { return undrawn_; }

    void paint() override;

private:
    template <class Value>
    void change(Value& shown, const Value& value) {
        if (shown == value) return;
        shown = value;
        undrawn_ = true;
    }

    TerminalWindows& owner_;
    Console& console_;
    StatusWindowLayout state_;
    // Never set back to true: a closed window ignores paint, and the destructor may call close a
    // second time.
    bool open_ = true;
    bool undrawn_ = false;
    std::vector<std::string> drawnLines_;
    std::string drawnLine_;
};

}  // namespace platform::posix
