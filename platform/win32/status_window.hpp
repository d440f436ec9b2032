#pragma once
// The progress window as a real window: a fixed caption bar without system
// menu or task-bar button, painted in the stacking order file label, bar,
// bar frame with its percentage.
#include "win32_api.hpp"

#include <functional>
#include <memory>

#include "platform/windows.hpp"
#include "twips.hpp"
#include "unique_handles.hpp"

namespace platform::win32 {

// Window styles, public so tests can compare them with the real window's.
constexpr DWORD kStatusStyle = WS_POPUP | WS_CAPTION | WS_BORDER;
constexpr DWORD kStatusExStyle = WS_EX_TOOLWINDOW;

// Removes every progress window of this thread (the program ending).
void destroyStatusWindows() noexcept;

class Win32StatusWindow final : public StatusWindow {
public:
    // cursor: the pointer the program currently shows over its windows.
    Win32StatusWindow(const StatusWindowLayout& layout, std::function<HCURSOR()> cursor);
    ~Win32StatusWindow() override;
    Win32StatusWindow(const Win32StatusWindow&) = delete;
    Win32StatusWindow& operator=(const Win32StatusWindow&) = delete;

    void setCaption(const std::string& caption) override;
    void setFileLabel(const std::string& text) override;
    void setBarFrameText(const std::string& text) override;
    void setBar(const TwipsRect& bar) override;
    void close() override;
    bool changedSinceDrawn() const override { return undrawn_; }

    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static const wchar_t* windowClass();
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC target);
    void invalidate();

    StatusWindowLayout layout_;
    std::wstring fileLabel_;
    std::wstring barFrameText_;
    std::function<HCURSOR()> cursor_;
    int dpi_ = 96;
    UniqueGdiObject font_;
    HWND window_ = nullptr;  // cleared when the window is destroyed from outside
    bool undrawn_ = false;   // invalidated here, not painted since
};

}  // namespace platform::win32
