// The progress window as a real window: its size in twips at the screen's
// resolution, its frame, and a percentage readable over the bar.
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <functional>

#include "status_window.hpp"
#include "win32_windows.hpp"
#include "screen.hpp"

namespace {

using win32_tests::underWineWithoutDisplay;

using platform::TwipsRect;
using platform::win32::PixelRect;
using platform::win32::toPixels;
using platform::win32::twipsToPixels;
using platform::win32::Win32StatusWindow;

// Left, top, width and height in twips, 1440 to the inch, so 15 to a pixel at 96 dpi. The bar lies
// 30 twips inside the frame on each side: 315 - 285 on the left, and 3210 - 3180 on the right when
// it is full.
constexpr TwipsRect kFileLabel{285, 135, 2925, 195};
constexpr TwipsRect kFrame{285, 525, 2925, 240};
// Opens 15 twips wide, a single pixel at 96 dpi.
constexpr TwipsRect kBarAtOpening{315, 555, 15, 180};
constexpr float kFullBar = 2865;
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);

platform::StatusWindowLayout progressLayout() {
    platform::StatusWindowLayout layout;
    layout.clientWidth = 3555;
    layout.clientHeight = 1080;
    layout.caption = "Processando...";
    layout.fileLabel = kFileLabel;
    layout.fileLabelText = "Processando...";
    layout.bar = kBarAtOpening;
    // Blue is in the high byte, so this is the same colour as kDarkBlue, which the pixel test
    // counts.
    layout.barColorBgr = 0x800000;
    layout.barFrame = kFrame;
    layout.barFrameText = "0%";
    return layout;
}

// Pixels are twips * dpi / 1440, with halves rounded up: at 144 dpi, 3555 gives 355.5 and so 356,
// and 525 gives 52.5 and so 53. Width is converted by itself and not from the two edges: the frame
// there is 29 + 293 = 322, while its right edge alone would give 321.
TEST(Twips, ConvertAtTheScreensResolution) {
    const struct {
        int dpi;
        TwipsRect rect;
        PixelRect pixels;
    } cases[] = {
        {96, {0, 0, 3555, 1080}, {0, 0, 237, 72}},
        {96, kFrame, {19, 35, 195, 16}},
        {96, {315, 555, kFullBar, 180}, {21, 37, 191, 12}},
        {96, {315, 555, 716.25f, 180}, {21, 37, 48, 12}},
        {96, {315, 555, 0, 180}, {21, 37, 0, 12}},
        {120, {0, 0, 3555, 1080}, {0, 0, 296, 90}},
        {144, {0, 0, 3555, 1080}, {0, 0, 356, 108}},
        {144, kFrame, {29, 53, 293, 24}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toPixels(c.rect, c.dpi), c.pixels) << c.dpi << " dpi, width " << c.rect.width;
    }
}

class StatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test meets the window pointer while it
        // is still null.
        if (underWineWithoutDisplay()) GTEST_SKIP() << "Wine has no X display to show a window on";
        HDC screen = GetDC(nullptr);
        // The expected sizes are computed from the screen's real resolution, so the tests do not
        // depend on 96 dpi.
        dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        window_ = std::make_unique<Win32StatusWindow>(progressLayout(), [] { return LoadCursorW(nullptr, IDC_ARROW); });
    }

    // Paints what is pending at once, then handles the queued messages. Call it before reading
    // pixels or checking for a clean window, since a change by itself only marks an area for
    // drawing.
    void pump() {
        platform::win32::PointerState pointer;
        platform::win32::Win32Windows windows(pointer);
        UpdateWindow(window_->handle());
        windows.doEvents();
    }

    // Pixels of one client rectangle as drawn on the screen.
    std::vector<COLORREF> pixelsIn(const PixelRect& area) {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(window_->handle());
        // Goes row by row and leaves out the right and bottom edges, so neighbouring rectangles
        // share no pixels.
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(window_->handle(), dc);
        return pixels;
    }

    int dpi_ = 96;
    std::unique_ptr<Win32StatusWindow> window_;
};

TEST_F(StatusWindowTest, ClientAreaFrameAndPlace) {
    HWND window = window_->handle();
    ASSERT_TRUE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    // The layout gives the client area, without frame and caption. A client rectangle starts at
    // 0,0, so its right and bottom are its width and height.
    EXPECT_EQ(client.right, twipsToPixels(3555, dpi_));
    EXPECT_EQ(client.bottom, twipsToPixels(1080, dpi_));

    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // WS_CAPTION is made of two bits, one of them the plain border, so the whole mask is compared;
    // a test for non-zero would pass with a border alone.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u) << "no control box, fixed";
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0u) << "no task-bar button";
    EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0u);

    RECT outer{};
    GetWindowRect(window, &outer);
    // Halving whole numbers can lose a pixel on either side, hence the tolerance of one.
    EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"Processando...");
    window_->setCaption("Atualizando o Lumitape");
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"Atualizando o Lumitape");
}

TEST_F(StatusWindowTest, PercentageStaysReadableOverAndBesideTheBar) {
    // Half the bar: the centred "50%" straddles the bar's right edge.
    window_->setBar({315, 555, kFullBar / 2, 180});
    window_->setBarFrameText("50%");
    pump();

    // At 96 dpi the half bar is 1432.5 twips or 95.5 pixels, rounded to 96, and covers 21 to 117.
    // The frame's middle is near 116.5, so the centred text lies on both sides of the edge.
    const PixelRect bar = toPixels({315, 555, kFullBar / 2, 180}, dpi_);
    const auto overBar = pixelsIn(bar);
    const auto count = [](const std::vector<COLORREF>& pixels, COLORREF colour) {
        return std::count(pixels.begin(), pixels.end(), colour);
    };
    // More than half is enough, because the digits cover part of the bar.
    EXPECT_GT(count(overBar, kDarkBlue), static_cast<long>(overBar.size() / 2)) << "the bar is dark blue";
    EXPECT_GT(count(overBar, RGB(255, 255, 255)), 0) << "the digits over the bar are white";

    // An area of the bar's size directly to its right. At 96 dpi it ends at 213, just inside the
    // frame's edge at 214, so the frame's surroundings are not counted.
    const PixelRect rest{bar.left + bar.width, bar.top, bar.width, bar.height};
    const auto besideBar = pixelsIn(rest);
    EXPECT_EQ(count(besideBar, kDarkBlue), 0) << "nothing of the bar beyond its width";
    EXPECT_GT(count(besideBar, GetSysColor(COLOR_BTNTEXT)), 0) << "the digits beside the bar in the text colour";
}

// A change is drawn only when it changes what the window shows: a bar
// moving by less than a pixel, or a text set to what it already is, leaves
// the window as painted.
TEST_F(StatusWindowTest, RedrawsOnlyWhatChangesThePicture) {
    HWND window = window_->handle();
    pump();
    // The window must start with nothing left to draw, or the checks below could not tell an old
    // request from a new one.
    ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    // A pixel is 15 twips at 96 dpi; a tenth more makes the bar 16.5 twips or 1.1 pixels, which
    // still rounds to 1.
    const float onePixel = 1440.0f / static_cast<float>(dpi_);
    window_->setBar({315, 555, kBarAtOpening.width + onePixel / 10, 180});
    window_->setBarFrameText("0%");
    window_->setFileLabel("Processando...");
    window_->setCaption("Processando...");
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_FALSE(window_->changedSinceDrawn());

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"bar", [&] { window_->setBar({315, 555, kFullBar / 2, 180}); }},
        {"percentage", [&] { window_->setBarFrameText("50%"); }},
        {"label", [&] { window_->setFileLabel("Fitas"); }},
    };
    for (const auto& c : changes) {
        // Painting first clears the request left by the change before, so each change has to cause
        // its own.
        pump();
        c.change();
        EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << c.what;
        EXPECT_TRUE(window_->changedSinceDrawn()) << c.what;
    }
    pump();
    EXPECT_FALSE(window_->changedSinceDrawn());
}

TEST_F(StatusWindowTest, ClosedFromOutsideTheWindowObjectStaysSafe) {
    HWND window = window_->handle();
    // Destroys the real window while the object that made it still exists. The calls after it have
    // no result to check: the test passes if they and the object's destruction get through without
    // a window.
    platform::win32::destroyStatusWindows();
    EXPECT_FALSE(IsWindow(window));
    window_->setFileLabel("Criando Atalhos...");
    window_->setBar({315, 555, kFullBar, 180});
    window_->close();
    window_.reset();
}

}  // namespace
