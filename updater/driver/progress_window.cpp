#include "driver/progress_window.hpp"

#include <cmath>
#include <utility>

namespace renovex {

using namespace status_layout;

float barWidthFor(float status) {
    return (kBarFrame.width - 2 * kBarInset) * status;
}

int percentFor(float status) {
    return static_cast<int>(std::floor(static_cast<double>(status) * 100.0));
}

void ProgressWindow::show() {
    if (window_) return;
    // Placing the bar inside the frame happens once, when the window loads.
    bar_ = {kBarFrame.left + kBarInset, kBarFrame.top + kBarInset, kOnePixel, kBarFrame.height - 2 * kBarInset};
    platform::StatusWindowLayout layout;
    layout.clientWidth = kClientWidth;
    layout.clientHeight = kClientHeight;
    layout.caption = kInitialText;
    layout.fileLabel = kFileLabel;
    layout.fileLabelText = kInitialText;
    layout.bar = bar_;
    layout.barColorBgr = kDarkBlueBgr;
    layout.barFrame = kBarFrame;
    layout.barFrameText = "0%";
    window_ = windows_.showStatusWindow(layout);
    caption_ = layout.caption;
    label_ = layout.fileLabelText;
    percent_ = layout.barFrameText;
}

void ProgressWindow::setCaption(const std::string& caption) {
    if (!window_ || caption == caption_) return;
    window_->setCaption(caption);
    caption_ = caption;
}

void ProgressWindow::setLabel(const std::string& text) {
    if (!window_ || text == label_) return;
    window_->setFileLabel(text);
    label_ = text;
}

void ProgressWindow::updtStatus(float status) {
    bar_.width = barWidthFor(status);
    if (window_) {
        window_->setBar(bar_);
        std::string percent = std::to_string(percentFor(status)) + "%";
        if (percent != percent_) {
            window_->setBarFrameText(percent);
            percent_ = std::move(percent);
        }
    }
    // Events run when the report changed the picture: most reports move the
    // bar by less than a pixel, and each run of events costs a round trip to
    // the window system.
    if (!window_ || window_->changedSinceDrawn()) windows_.doEvents();
}

void ProgressWindow::close() {
    if (!window_) return;
    window_->close();
    window_.reset();
}

}  // namespace renovex
