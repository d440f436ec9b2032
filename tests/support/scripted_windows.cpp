// The status window of the scripted platform: its state is kept for the
// tests to look at, every change is transcribed.
#include <cmath>

#include "scripted_state.hpp"

namespace testsupport {
namespace {

using State = ScriptedPlatform::State;

// Keeps the status window as plain data in the shared State and tracks whether it has changed
// since events were last processed. Showing a window replaces that record and raises a counter,
// and the new window object remembers its number, so an object left from an earlier showing cannot
// close the current one. Text and bar changes set the undrawn flag, and doEvents clears it,
// standing for the moment a real window would repaint.
class ScriptedStatusWindow final : public platform::StatusWindow {
public:
    ScriptedStatusWindow(std::shared_ptr<State> state, std::uint64_t showing)
        : state_(std::move(state)), showing_(showing) {}

    ~ScriptedStatusWindow() override {
        // The window goes with its object, as on screen.
        if (stillShown()) {
            state_->window.open = false;
            // Uses record rather than transcribed, so no scripted failure is consulted while the
            // object is being destroyed.
            state_->record("window: close");
        }
    }

    void setCaption(const std::string& caption) override {
        state_->transcribed("caption: " + caption, [&] {
            state_->failures.check("setCaption", {caption});
            change(state_->window.caption, caption);
        });
    }

    void setFileLabel(const std::string& text) override {
        state_->transcribed("label: " + text, [&] {
            state_->failures.check("setFileLabel", {text});
            change(state_->window.label, text);
        });
    }

    void setBarFrameText(const std::string& text) override {
        state_->transcribed("percent: " + text, [&] {
            state_->failures.check("setBarFrameText", {text});
            change(state_->window.percent, text);
        });
    }

    void setBar(const platform::TwipsRect& bar) override {
        const std::string width = twipsText(bar.width);
        state_->transcribed("bar: " + width, [&] {
            state_->failures.check("setBar", {width});
            // The picture of a real window at 96 dpi: 15 twips a pixel.
            if (pixels(bar.width) != pixels(state_->window.bar.width)) state_->window.undrawn = true;
            // Stored even when the pixels are unchanged, so the state has the exact width last
            // set.
            state_->window.bar = bar;
        });
    }

    bool changedSinceDrawn() const override { return stillShown() && state_->window.undrawn; }

    void close() override {
        state_->transcribed("window: close", [&] {
            state_->failures.check("closeWindow", {});
            if (stillShown()) state_->window.open = false;
            // Set last, after the failure check: if that throws, the object still counts as open
            // and its destructor closes the window. After a normal close the destructor adds no
            // second line.
            closed_ = true;
        });
    }

private:
    void change(std::string& shown, const std::string& text) {
        // The comparison must come before the assignment; setting the same text again leaves the
        // window as drawn.
        if (shown != text) state_->window.undrawn = true;
        shown = text;
    }
    // Zero and negative widths count as no pixels.
    static long pixels(float twips) { return twips > 0 ? std::lround(twips / 15.0f) : 0; }

    // If this object has number 1 and another window has since been shown, windowsShown is 2 and
    // this is false, although window.open is true.
    bool stillShown() const { return !closed_ && state_->window.open && state_->windowsShown == showing_; }

    // Shared ownership, because the destructor still writes to the state and the window object may
    // outlive the platform.
    std::shared_ptr<State> state_;
    std::uint64_t showing_;
    bool closed_ = false;
};

class ScriptedWindows final : public platform::Windows {
public:
    explicit ScriptedWindows(State& state) : state_(state) {}

    std::unique_ptr<platform::StatusWindow> showStatusWindow(const platform::StatusWindowLayout& layout) override {
        return state_.transcribed(windowShowLine(layout), [&]() -> std::unique_ptr<platform::StatusWindow> {
            state_.failures.check("showStatusWindow", {layout.caption});
            // The whole record is replaced, so no text of an earlier window remains.
            state_.window = WindowState{true, layout, layout.caption, layout.fileLabelText, layout.barFrameText,
                                        layout.bar};
            // Raised before the object is made, so that the object receives its own number.
            ++state_.windowsShown;
            // shared_from_this needs the State to be owned by a shared_ptr already; otherwise it
            // throws std::bad_weak_ptr.
            return std::make_unique<ScriptedStatusWindow>(state_.shared_from_this(), state_.windowsShown);
        });
    }

    void doEvents() override {
        state_.transcribed("events", [&] {
            state_.failures.check("doEvents", {});
            state_.window.undrawn = false;
        });
    }

private:
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Windows> makeScriptedWindows(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedWindows>(state);
}

}  // namespace testsupport
