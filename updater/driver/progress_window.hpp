#pragma once
// frmStatus: the caption, the step's label (lblArq) and the bar (shpBar)
// under its frame and percentage (lblBar). Geometry in twips.
#include <memory>
#include <string>

#include "common/progress_report.hpp"
#include "platform/windows.hpp"

namespace renovex {

namespace status_layout {
constexpr float kClientWidth = 3555;
constexpr float kClientHeight = 1080;
constexpr platform::TwipsRect kFileLabel{285, 135, 2925, 195};
constexpr platform::TwipsRect kBarAtDesign{285, 540, 1500, 195};
constexpr platform::TwipsRect kBarFrame{285, 525, 2925, 240};
// The bar sits 30 twips inside the frame and is 60 twips lower than it.
constexpr float kBarInset = 30;
constexpr float kOnePixel = 15;
constexpr std::uint32_t kDarkBlueBgr = 0x800000;
constexpr const char* kInitialText = "Processando...";
}  // namespace status_layout

// Bar width in twips for a done fraction: (frame width - 60) x status.
float barWidthFor(float status);
// Whole percentage shown for a done fraction, rounded down.
int percentFor(float status);

class ProgressWindow : public ProgressReport {
public:
    explicit ProgressWindow(platform::Windows& windows) : windows_(windows) {}

    void show();
    void setCaption(const std::string& caption);
    void setLabel(const std::string& text) override;
    void updtStatus(float status) override;
    void close();
    // Removes the window without asking the platform first (the program is ending).
    void discard() { window_.reset(); }

private:
    platform::Windows& windows_;
    std::unique_ptr<platform::StatusWindow> window_;
    platform::TwipsRect bar_ = status_layout::kBarAtDesign;
    // The texts the window shows: a report that would show them again
    // leaves them alone (the window itself redraws the bar only when its
    // width on the screen changes, and events run only then).
    std::string caption_;
    std::string label_;
    std::string percent_;
};

}  // namespace renovex
