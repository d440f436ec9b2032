#pragma once
// Whether windows can be shown: Windows always has a screen; Wine only with
// an X display.
#include "win32_api.hpp"

namespace win32_tests {

inline bool underWineWithoutDisplay() {
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0;
}

}  // namespace win32_tests
