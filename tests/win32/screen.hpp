#pragma once
// Whether windows can be shown: Windows always has a screen; Wine only with
// an X display. And the dialogs the tests answer as an operator would.
#include <chrono>
#include <string>
#include <thread>

#include "win32_api.hpp"

namespace win32_tests {

inline bool underWineWithoutDisplay() {
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0;
}

namespace detail {

struct DialogSearch {
    const wchar_t* title;
    HWND found = nullptr;
};

inline BOOL CALLBACK findOwnDialog(HWND window, LPARAM state) {
    auto* search = reinterpret_cast<DialogSearch*>(state);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770") return TRUE;
    if (search->title != nullptr) {
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        if (std::wstring(title) != search->title) return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace detail

// A dialog this program shows (of that title, when given), waited for up to
// ten seconds as an operator would wait for it; nullptr when none came.
inline HWND waitForOwnDialog(const wchar_t* title = nullptr) {
    detail::DialogSearch search{title};
    for (int attempt = 0; attempt < 200 && !search.found; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EnumWindows(detail::findOwnDialog, reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

}  // namespace win32_tests
