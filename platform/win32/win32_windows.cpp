/*
 * Keeps the pointer shape, creates status windows that ask for it, and pumps the thread's waiting
 * messages.
 */
#include "win32_windows.hpp"

#include "status_window.hpp"

namespace platform::win32 {

void PointerState::set(bool hourglass) {
    hourglass_ = hourglass;
    // Shows the change at once, without waiting for the mouse to move.
    SetCursor(cursor());
}

HCURSOR PointerState::cursor() const {
    return LoadCursorW(nullptr, hourglass_ ? IDC_WAIT : IDC_ARROW);
}

std::unique_ptr<StatusWindow> Win32Windows::showStatusWindow(const StatusWindowLayout& layout) {
    // Captured by reference, so later changes are seen; the PointerState must outlive the window.
    return std::make_unique<Win32StatusWindow>(layout, [&pointer = pointer_] { return pointer.cursor(); });
}

void Win32Windows::doEvents() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Not ours to consume: leave it for whoever runs a message loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Looping on would fetch the reposted message again, without end.
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Windows::closeAll() noexcept {
    destroyStatusWindows();
}

}  // namespace platform::win32
