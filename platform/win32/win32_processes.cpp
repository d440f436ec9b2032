/*
 * Runs a command and waits for its end, gives the short form of a path, and tells whether a
 * program file is being run by some process. The last of these first narrows the process list by
 * file name, then compares the files themselves, so that different spellings of one path still
 * match. Results follow call conventions of numbers and a caller-sized buffer, while some failures
 * are thrown as Failure.
 */
#include "win32_processes.hpp"

#include "win32_api.hpp"
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "name_case.hpp"
#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {

std::int32_t Win32Processes::syncShell(const std::string& commandLine, std::int32_t /*reserved*/) {
    // CreateProcessW may write into the command line: it gets its own copy.
    std::wstring line = widenAnyText(commandLine);
    // An embedded null would end the command early for Windows, so that a shortened command would
    // run; it is refused like an empty one.
    if (line.empty() || line.find(L'\0') != std::wstring::npos) throw Failure(ErrorNumber::FileNotFound);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The expansion program is a console program; it needs no console window.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &started)) {
        throw Failure(ErrorNumber::FileNotFound);
    }
    // Both handles belong to this program once the process starts; owning them here closes them on
    // every way out.
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    // The wait has no time limit: the calling thread stands still until the started program ends.
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(process.get(), &exitCode)) return 0;
    // Success is -1 and not 1: exit code 0 gives -1, while any other code, or one that cannot be
    // read, gives 0.
    return exitCode == 0 ? -1 : 0;
}

// Returns 0 on failure, the length without the null when the path fits, or the size needed with
// the null when it does not. For the short path C:\A, a buffer of 10 receives 4 characters and a
// null and the result is 4; a buffer of 4 stays untouched and the result is 5. The buffer's size
// is its capacity and is not changed.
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
        // When the buffer is too small the returned length already includes the null, so it is the
        // exact new size. The loop asks again because the path could change between calls.
        wideShort.assign(length, L'\0');
    }
    const std::string shortPath = narrow(wideShort);
    if (shortPath.size() + 1 > buffer.size()) return static_cast<std::uint32_t>(shortPath.size() + 1);
    std::copy(shortPath.begin(), shortPath.end(), buffer.begin());
    buffer[shortPath.size()] = '\0';
    return static_cast<std::uint32_t>(shortPath.size());
}

namespace {

// Volume serial number and file index together tell one file from another, whatever path led to
// it.
struct FileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Asking only for attributes and sharing everything lets a program file be opened while it is
// running. Empty when the file cannot be opened or queried.
std::optional<FileIdentity> identityOf(const std::wstring& path) {
    const UniqueHandle file = adopt(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// The program file a process runs: by the call Windows Vista added (which
// needs only the limited query right), looked up at run time, else by the
// process's first module, as Windows XP gives it.
std::optional<std::wstring> programFileOf(DWORD processId) {
    using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    constexpr DWORD kQueryLimitedInformation = 0x1000;
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto query = kernel ? reinterpret_cast<QueryImageName>(
                                    reinterpret_cast<void*>(GetProcAddress(kernel, "QueryFullProcessImageNameW")))
                              : nullptr;
    if (query != nullptr) {
        const UniqueHandle process(OpenProcess(kQueryLimitedInformation, FALSE, processId));
        wchar_t path[MAX_PATH * 4] = {};
        DWORD size = static_cast<DWORD>(std::size(path));
        // The size goes in as the buffer's capacity and comes back as the length without the null.
        // If the process cannot be opened or the query fails, the module snapshot below is tried.
        if (process && query(process.get(), 0, path, &size)) return std::wstring(path, size);
    }
    const UniqueHandle modules = adopt(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    if (modules && Module32FirstW(modules.get(), &module)) return std::wstring(module.szExePath);
    return std::nullopt;
}

}  // namespace

bool Win32Processes::programRunning(const std::string& programFile) {
    const std::wstring path = widenAnyText(programFile);
    const std::optional<FileIdentity> wanted = identityOf(path);
    if (!wanted) return false;  // no program file: nothing runs from it
    // With no backslash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    const UniqueHandle processes = adopt(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // Without the process list there is no answer, and false would wrongly say that nothing runs.
    if (!processes) throw Failure(ErrorNumber::PermissionDenied);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(processes.get(), &entry); more; more = Process32NextW(processes.get(), &entry)) {
        // The name test comes first because it is cheap: only processes that share the name are
        // opened and have their file identified.
        if (!sameNameIgnoringCase(entry.szExeFile, name)) continue;
        const std::optional<std::wstring> running = programFileOf(entry.th32ProcessID);
        // One of the file's name whose program cannot be read may be this one.
        if (!running) return true;
        if (identityOf(*running) == wanted) return true;
    }
    return false;
}

}  // namespace platform::win32
