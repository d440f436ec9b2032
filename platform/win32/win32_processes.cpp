#include "win32_processes.hpp"

#include "win32_api.hpp"

#include <algorithm>

#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {

std::int32_t Win32Processes::syncShell(const std::string& commandLine, std::int32_t /*reserved*/) {
    // CreateProcessW may write into the command line: it gets its own copy.
    std::wstring line = widenAnyText(commandLine);
    if (line.empty() || line.find(L'\0') != std::wstring::npos) throw Failure(ErrorNumber::FileNotFound);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The expansion program is a console program; it needs no console window.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &started)) {
        throw Failure(ErrorNumber::FileNotFound);
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(process.get(), &exitCode)) return 0;
    return exitCode == 0 ? -1 : 0;
}

std::uint32_t Win32Processes::getShortPathName(const std::string& longPath, std::string& buffer) {
    const std::wstring wideLong = widenAnyText(longPath);
    if (wideLong.empty() || wideLong.find(L'\0') != std::wstring::npos) return 0;
    std::wstring wideShort(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetShortPathNameW(wideLong.c_str(), wideShort.data(), static_cast<DWORD>(wideShort.size()));
        if (length == 0) return 0;
        if (length < wideShort.size()) {
            wideShort.resize(length);
            break;
        }
        wideShort.assign(length, L'\0');
    }
    const std::string shortPath = narrow(wideShort);
    if (shortPath.size() + 1 > buffer.size()) return static_cast<std::uint32_t>(shortPath.size() + 1);
    std::copy(shortPath.begin(), shortPath.end(), buffer.begin());
    buffer[shortPath.size()] = '\0';
    return static_cast<std::uint32_t>(shortPath.size());
}

}  // namespace platform::win32
