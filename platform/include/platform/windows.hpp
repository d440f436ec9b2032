#pragma once
// A small non-modal window made of a caption, two text labels and a filled
// rectangle, all placed in twips (1/1440 inch) from the client area's top-left
// corner. The progress window's logic draws through these primitives.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

struct StatusWindowLayout {
    float clientWidth = 0;
    float clientHeight = 0;
    std::string caption;
    TwipsRect fileLabel;      // lblArq: centred text
    std::string fileLabelText;
    TwipsRect bar;            // shpBar: filled rectangle under the frame
    std::uint32_t barColorBgr = 0;  // colour value in blue-green-red order
    TwipsRect barFrame;       // lblBar: bordered, centred, transparent, on top
    std::string barFrameText;
};

class StatusWindow {
public:
    virtual ~StatusWindow() = default;  // removes the window if still shown
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setFileLabel(const std::string& text) = 0;
    virtual void setBarFrameText(const std::string& text) = 0;
    // Width in twips, rounded to whole device pixels when drawn.
    virtual void setBar(const TwipsRect& bar) = 0;
    virtual void close() = 0;
    // True when a change made through this object changed the picture and
    // has not been drawn yet (it is when window events next run).
    virtual bool changedSinceDrawn() const = 0;
};

class Windows {
public:
    virtual ~Windows() = default;
    // Opens the window centred on the screen, not modal, and returns at once.
    virtual std::unique_ptr<StatusWindow> showStatusWindow(const StatusWindowLayout& layout) = 0;
    // Lets pending window events run (repaints included).
    virtual void doEvents() = 0;
};

}  // namespace platform
