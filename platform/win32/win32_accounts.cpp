#include "win32_accounts.hpp"

#include "win32_api.hpp"
#include <sddl.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <vector>

#include "wide_text.hpp"

namespace platform::win32 {
namespace {

struct LocalFreer {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

constexpr wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kVirtualStore[] = L"\\VirtualStore";
constexpr wchar_t kProfileLocalAppData[] = L"\\AppData\\Local";

// The token's user SID, as a buffer TOKEN_USER points into.
std::vector<BYTE> tokenUser(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

PSID sidOf(std::vector<BYTE>& user) {
    return user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

std::wstring sidText(PSID sid) {
    LPWSTR raw = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &raw)) return {};
    std::unique_ptr<wchar_t, LocalFreer> text(raw);
    return text.get();
}

std::wstring accountOf(PSID sid) {
    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (sid == nullptr || !LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        return sidText(sid);
    }
    return domainSize > 0 && domain[0] != 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name);
}

// The token of the process that owns the desktop's shell window; empty
// when there is none or it cannot be opened.
UniqueHandle shellToken() {
    const HWND shell = GetShellWindow();
    DWORD processId = 0;
    if (shell == nullptr || GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0) return {};
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process) return {};
    HANDLE token = nullptr;
    if (!OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, &token)) return {};
    return UniqueHandle(token);
}

// The folder's path after junctions and links, without the "\\?\" prefix;
// nothing where the system cannot say (XP) or the folder is on a network.
std::optional<std::wstring> finalPath(const std::wstring& folder) {
    using FinalPathName = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto finalPathName =
        kernel ? reinterpret_cast<FinalPathName>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")))
               : nullptr;
    if (finalPathName == nullptr) return std::nullopt;
    const UniqueHandle handle = adopt(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return std::nullopt;
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = finalPathName(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.assign(length + 1, L'\0');
    }
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return std::nullopt;
    if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
    return path;
}

// "\Program Files\Lumitape" from "C:\Program Files\Lumitape".
std::optional<std::wstring> withoutDrive(const std::wstring& path) {
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return std::nullopt;
    return path.substr(2);
}

std::optional<std::wstring> localAppData(HANDLE token) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, token, SHGFP_TYPE_CURRENT, path))) return std::nullopt;
    return std::wstring(path);
}

std::optional<std::wstring> expandedProfilePath(HKEY profiles, const std::wstring& sid) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(profiles, sid.c_str(), 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) return std::nullopt;
    const UniqueKey key(raw);
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"ProfileImagePath", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    wchar_t expanded[MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    return std::wstring(expanded);
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

Win32Accounts::Win32Accounts() {
    HANDLE own = nullptr;
    std::vector<BYTE> ownUser;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) {
        const UniqueHandle token(own);
        ownUser = tokenUser(token.get());
    }
    operator_.name = narrow(accountOf(sidOf(ownUser)));
    UniqueHandle shell = shellToken();
    if (!shell) return;
    std::vector<BYTE> shellUser = tokenUser(shell.get());
    if (sidOf(shellUser) == nullptr || sidOf(ownUser) == nullptr || EqualSid(sidOf(shellUser), sidOf(ownUser))) return;
    operator_.name = narrow(accountOf(sidOf(shellUser)));
    operator_.otherThanRunning = true;
    operatorSid_ = sidText(sidOf(shellUser));
    operatorToken_ = std::move(shell);
    HKEY hive = nullptr;
    if (!operatorSid_.empty() &&
        RegOpenKeyExW(HKEY_USERS, operatorSid_.c_str(), 0, KEY_READ | KEY_WRITE, &hive) == ERROR_SUCCESS) {
        operatorHive_.reset(hive);
    }
    operator_.settingsReachOperator = static_cast<bool>(operatorHive_);
    wchar_t startup[MAX_PATH] = {};
    operator_.startupReachesOperator =
        SHGetFolderPathW(nullptr, CSIDL_STARTUP, operatorToken_.get(), SHGFP_TYPE_CURRENT, startup) == S_OK;
}

std::optional<std::string> Win32Accounts::virtualStoreFolder(const std::string& folder) {
    const std::optional<std::wstring> real = finalPath(widen(folder));
    if (!real) return std::nullopt;
    const std::optional<std::wstring> relative = withoutDrive(*real);
    const std::optional<std::wstring> base = localAppData(operatorToken_.get());
    if (!relative || !base) return std::nullopt;
    return narrow(*base + kVirtualStore + *relative);
}

std::vector<AccountVirtualStore> Win32Accounts::otherVirtualStoreFolders(const std::string& folder) {
    std::vector<AccountVirtualStore> stores;
    const std::optional<std::wstring> real = finalPath(widen(folder));
    const std::optional<std::wstring> relative = real ? withoutDrive(*real) : std::nullopt;
    if (!relative) return stores;
    const std::optional<std::string> own = virtualStoreFolder(folder);
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, &raw) != ERROR_SUCCESS) {
        return stores;
    }
    const UniqueKey profiles(raw);
    for (DWORD index = 0;; ++index) {
        wchar_t sid[256] = {};
        DWORD sidLength = 256;
        const long result = RegEnumKeyExW(profiles.get(), index, sid, &sidLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        // The system's own accounts run no store program.
        constexpr wchar_t kUserAccounts[] = L"S-1-5-21-";
        if (std::wcsncmp(sid, kUserAccounts, std::size(kUserAccounts) - 1) != 0) continue;
        const std::optional<std::wstring> profile = expandedProfilePath(profiles.get(), sid);
        if (!profile) continue;
        const std::wstring store = *profile + kProfileLocalAppData + kVirtualStore + *relative;
        if (!isFolder(store)) continue;
        if (own && _wcsicmp(widen(*own).c_str(), store.c_str()) == 0) continue;
        PSID binary = nullptr;
        std::wstring account = sid;
        if (ConvertStringSidToSidW(sid, &binary)) {
            std::unique_ptr<void, LocalFreer> owned(binary);
            account = accountOf(binary);
        }
        stores.push_back({narrow(account), narrow(store)});
    }
    return stores;
}

std::optional<RegistryLocation> Win32Accounts::virtualizedMachineKey(const std::string& machineSubKey) {
    // Only where files are virtualized is the registry too (Vista and later).
    if (!finalPath(L"C:\\")) return std::nullopt;
    const std::string path = "Software\\Classes\\VirtualStore\\MACHINE\\" + machineSubKey;
    if (operatorSid_.empty()) return RegistryLocation{kHiveCurrentUser, path};
    return RegistryLocation{kHiveUsers, narrow(operatorSid_) + "\\" + path};
}

}  // namespace platform::win32
