#include "status_window.hpp"

#include "platform/failure.hpp"
#include "system_errors.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

#include <utility>

namespace platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"RenovexStatusWindow";
constexpr COLORREF kTextOverBar = RGB(255, 255, 255);

RECT toRect(const PixelRect& pixels) {
    return {pixels.left, pixels.top, pixels.left + pixels.width, pixels.top + pixels.height};
}

BOOL CALLBACK destroyIfStatusWindow(HWND window, LPARAM) {
    wchar_t name[64] = {};
    if (GetClassNameW(window, name, 64) > 0 && std::wstring_view(name) == kClassName) DestroyWindow(window);
    return TRUE;
}

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

// Registered once per process; the class carries no cursor or background of
// its own because the window paints everything and sets the pointer itself.
const wchar_t* Win32StatusWindow::windowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Win32StatusWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    if (!atom) failWithLastError();
    return kClassName;
}

Win32StatusWindow::Win32StatusWindow(const StatusWindowLayout& layout, std::function<HCURSOR()> cursor)
    : layout_(layout),
      fileLabel_(widen(layout.fileLabelText)),
      barFrameText_(widen(layout.barFrameText)),
      cursor_(std::move(cursor)),
      dpi_(screenDpi()) {
    // The dialog font at 8 points, at the screen's resolution.
    font_.reset(CreateFontW(-MulDiv(8, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                            L"MS Shell Dlg"));

    // The client area has the layout's size; the frame comes on top of it.
    RECT frame{0, 0, twipsToPixels(layout.clientWidth, dpi_), twipsToPixels(layout.clientHeight, dpi_)};
    AdjustWindowRectEx(&frame, kStatusStyle, FALSE, kStatusExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    HWND created = CreateWindowExW(kStatusExStyle, windowClass(), widen(layout.caption).c_str(), kStatusStyle, left,
                                   top, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!created) {
        const DWORD error = GetLastError();
        failWith(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    }
    window_ = created;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

Win32StatusWindow::~Win32StatusWindow() {
    close();
}

void Win32StatusWindow::close() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

// Each change is drawn only when it changes what the window shows: a
// repaint costs far more than a report, most of which move the bar by less
// than a pixel.
void Win32StatusWindow::setCaption(const std::string& caption) {
    if (caption == layout_.caption) return;
    layout_.caption = caption;
    if (window_) SetWindowTextW(window_, widen(caption).c_str());
}

void Win32StatusWindow::setFileLabel(const std::string& text) {
    std::wstring wide = widen(text);
    if (wide == fileLabel_) return;
    fileLabel_ = std::move(wide);
    invalidate();
}

void Win32StatusWindow::setBarFrameText(const std::string& text) {
    std::wstring wide = widen(text);
    if (wide == barFrameText_) return;
    barFrameText_ = std::move(wide);
    invalidate();
}

void Win32StatusWindow::setBar(const TwipsRect& bar) {
    const bool moved = !(toPixels(bar, dpi_) == toPixels(layout_.bar, dpi_));
    layout_.bar = bar;
    if (moved) invalidate();
}

void Win32StatusWindow::invalidate() {
    if (!window_) return;
    InvalidateRect(window_, nullptr, FALSE);
    undrawn_ = true;
}

LRESULT CALLBACK Win32StatusWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32StatusWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Destroyed from outside (the program ending): forget the handle.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->onMessage(message, wParam, lParam);
}

LRESULT Win32StatusWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paintStruct{};
        HDC target = BeginPaint(window_, &paintStruct);
        if (target) paint(target);
        EndPaint(window_, &paintStruct);
        undrawn_ = false;
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT, without flicker
    case WM_CLOSE:
        return 0;  // the window takes no input: only the program closes it
    case WM_SETCURSOR:
        SetCursor(cursor_());
        return TRUE;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32StatusWindow::paint(HDC target) {
    RECT client{};
    GetClientRect(window_, &client);
    // Drawn off screen, then copied at once: the bar never flickers.
    UniqueMemoryDc dc(CreateCompatibleDC(target));
    UniqueGdiObject bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
    if (!dc || !bitmap) return;
    SelectedObject bitmapSelection(dc.get(), bitmap.get());
    SelectedObject fontSelection(dc.get(), font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
    FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc.get(), TRANSPARENT);
    const COLORREF textColour = GetSysColor(COLOR_BTNTEXT);

    // Bottom to top: the file label, the bar, the bar's frame and percentage.
    RECT fileLabel = toRect(toPixels(layout_.fileLabel, dpi_));
    SetTextColor(dc.get(), textColour);
    DrawTextW(dc.get(), fileLabel_.c_str(), -1, &fileLabel, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);

    RECT bar = toRect(toPixels(layout_.bar, dpi_));
    if (bar.right > bar.left && bar.bottom > bar.top) {
        UniqueGdiObject brush(CreateSolidBrush(static_cast<COLORREF>(layout_.barColorBgr & 0xFFFFFFu)));
        FillRect(dc.get(), &bar, static_cast<HBRUSH>(brush.get()));
    }

    RECT frame = toRect(toPixels(layout_.barFrame, dpi_));
    DrawEdge(dc.get(), &frame, EDGE_SUNKEN, BF_RECT);
    // The percentage in the text colour beside the bar and in white over it,
    // so every digit stays readable wherever the bar has reached.
    constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    SaveDC(dc.get());
    ExcludeClipRect(dc.get(), bar.left, bar.top, bar.right, bar.bottom);
    DrawTextW(dc.get(), barFrameText_.c_str(), -1, &frame, kCentred);
    RestoreDC(dc.get(), -1);
    if (bar.right > bar.left) {
        SaveDC(dc.get());
        IntersectClipRect(dc.get(), bar.left, bar.top, bar.right, bar.bottom);
        SetTextColor(dc.get(), kTextOverBar);
        DrawTextW(dc.get(), barFrameText_.c_str(), -1, &frame, kCentred);
        RestoreDC(dc.get(), -1);
    }

    BitBlt(target, 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
}

}  // namespace platform::win32

namespace platform::win32 {

void destroyStatusWindows() noexcept {
    EnumThreadWindows(GetCurrentThreadId(), destroyIfStatusWindow, 0);
}

}  // namespace platform::win32
