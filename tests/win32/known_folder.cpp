/*
 * Asks the system for a known folder through a function looked up at run time, giving nothing when
 * the function is absent or the call fails.
 */
#include "known_folder.hpp"

#include "unique_handles.hpp"

namespace win32_tests {

std::optional<std::filesystem::path> knownFolder(REFGUID id) {
    using Function = HRESULT(WINAPI*)(REFGUID, DWORD, HANDLE, PWSTR*);
    const FARPROC address = GetProcAddress(GetModuleHandleW(L"shell32.dll"), "SHGetKnownFolderPath");
    if (!address) return std::nullopt;
    const auto function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    PWSTR raw = nullptr;
    // KF_FLAG_CREATE, as the header for later systems names it.
    constexpr DWORD createWhenMissing = 0x00008000;
    const HRESULT result = function(id, createWhenMissing, nullptr, &raw);
    // Takes ownership before the result is checked, so the string is freed on failure too.
    platform::win32::UniqueCoTaskMem<wchar_t> path(raw);
    if (FAILED(result) || !path) return std::nullopt;
    return std::filesystem::path(path.get());
}

}  // namespace win32_tests
