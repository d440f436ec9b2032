/*
 * Works out which account is the operator, as opposed to the one this program runs under, and
 * gathers what bears on file virtualization for that operator. The constructor compares the SIDs
 * of the running process, the desktop shell and, failing that, the session's user, and keeps the
 * operator's token, SID and registry hive where it gets them. The other methods depend on that
 * state: an empty operatorSid_ makes them use the running account. virtualizationFacts collects
 * policies, paths and compatibility layers, and otherVirtualStoreFolders looks through the other
 * profiles for redirected copies of a folder.
 */
#include "win32_accounts.hpp"

#include "win32_api.hpp"
#include <sddl.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <sstream>
#include <vector>

#include "name_case.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// For the strings and SIDs that the SID conversion calls allocate, which have to go back through
// LocalFree.
struct LocalFreer {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

struct LibraryFreer {
    void operator()(HMODULE library) const noexcept { FreeLibrary(library); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

constexpr wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kSystemPolicies[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kLayers[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Goes between an account's local application data folder and a path that has lost its drive.
constexpr wchar_t kVirtualStore[] = L"\\VirtualStore";

template <class Function>
Function systemFunction(const wchar_t* module, const char* name) {
    // GetModuleHandleW finds modules already loaded and adds no reference, so nothing has to be
    // freed. A missing module or function gives null, which callers take to mean that this Windows
    // lacks the call.
    const HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

// The token's user SID, as a buffer TOKEN_USER points into.
std::vector<BYTE> tokenUser(HANDLE token) {
    DWORD size = 0;
    // This call is meant to fail: it reports how large the buffer must be, because a SID varies in
    // length.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

// The SID lies inside the buffer, so the vector must outlive the pointer and not be resized
// meanwhile. An empty vector gives null, which sidText and accountOf accept.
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
    // A SID that the system cannot resolve to a name, such as that of a deleted account, comes
    // back as its "S-1-..." text, and a null one as an empty string.
    if (sid == nullptr || !LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        return sidText(sid);
    }
    return domainSize > 0 && domain[0] != 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name);
}

// The debug privilege, held by administrators but off until asked for, lets
// an elevated program open another account's process (the desktop's shell)
// to read its token. On while the object lives, off again after.
class DebugPrivilege {
public:
    // An early return leaves enabled_ false, so the destructor then changes nothing.
    DebugPrivilege() {
        HANDLE raw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return;
        token_.reset(raw);
        TOKEN_PRIVILEGES wanted{};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &wanted.Privileges[0].Luid)) return;
        // AdjustTokenPrivileges reports success even when the token lacks the privilege, so the
        // last error has to be checked as well. previous_ receives what was really changed, so a
        // privilege that was on beforehand stays on after the destructor.
        DWORD size = sizeof previous_;
        enabled_ = AdjustTokenPrivileges(token_.get(), FALSE, &wanted, sizeof previous_, &previous_, &size) &&
                   GetLastError() == ERROR_SUCCESS;
    }
    ~DebugPrivilege() {
        if (enabled_) AdjustTokenPrivileges(token_.get(), FALSE, &previous_, 0, nullptr, nullptr);
    }
    DebugPrivilege(const DebugPrivilege&) = delete;
    DebugPrivilege& operator=(const DebugPrivilege&) = delete;

private:
    UniqueHandle token_;
    TOKEN_PRIVILEGES previous_{};
    bool enabled_ = false;
};

// The token of the process that owns the desktop's shell window; empty
// when there is none or it cannot be opened even with the debug privilege.
UniqueHandle shellToken() {
    const HWND shell = GetShellWindow();
    DWORD processId = 0;
    if (shell == nullptr || GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0) return {};
    // Has to exist before OpenProcess and lasts to the end of the function. When the privilege is
    // refused the open is still tried, since a shell of the same account may not need it.
    const DebugPrivilege privilege;
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process) return {};
    HANDLE token = nullptr;
    // TOKEN_QUERY is enough to read the user; SHGetFolderPathW needs TOKEN_IMPERSONATE too when it
    // is given this token.
    if (!OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, &token)) return {};
    return UniqueHandle(token);
}

// "DOMAIN\user" of this program's session (the Terminal Services call of
// Windows XP and later, from the system's own wtsapi32.dll); empty when the
// system would not say.
std::wstring sessionUser() {
    using Query = BOOL(WINAPI*)(HANDLE, DWORD, int, LPWSTR*, DWORD*);
    using Free = void(WINAPI*)(PVOID);
    constexpr int kUserName = 5;    // WTSUserName
    constexpr int kDomainName = 7;  // WTSDomainName
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // A buffer that is too small makes GetSystemDirectoryW return the size it needs rather than 0,
    // hence the second test.
    if (length == 0 || length >= MAX_PATH) return {};
    // The full path keeps the loader from searching other folders for a library of this name. The
    // owner stays in scope until both names have been read, so the function pointers remain valid.
    const UniqueLibrary library(LoadLibraryW((std::wstring(system) + L"\\wtsapi32.dll").c_str()));
    if (!library) return {};
    const auto query =
        reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(library.get(), "WTSQuerySessionInformationW")));
    const auto free = reinterpret_cast<Free>(reinterpret_cast<void*>(GetProcAddress(library.get(), "WTSFreeMemory")));
    DWORD session = 0;
    if (query == nullptr || free == nullptr || !ProcessIdToSessionId(GetCurrentProcessId(), &session)) return {};
    const auto text = [&](int what) {
        LPWSTR buffer = nullptr;
        DWORD bytes = 0;
        std::wstring value;
        if (query(nullptr, session, what, &buffer, &bytes) && buffer != nullptr) value = buffer;
        // The buffer belongs to wtsapi32 and goes back through its own function, after the text
        // has been copied.
        if (buffer != nullptr) free(buffer);
        return value;
    };
    const std::wstring user = text(kUserName);
    // A session that nobody is logged on to has an empty user name; a domain alone would name no
    // account.
    if (user.empty()) return {};
    const std::wstring domain = text(kDomainName);
    return domain.empty() ? user : domain + L"\\" + user;
}

// The SID of an account named "DOMAIN\user"; empty when unknown.
std::vector<BYTE> sidOfAccount(const std::wstring& account) {
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use{};
    // Asks for the two sizes and is expected to fail. An unknown account leaves sidSize at 0.
    LookupAccountNameW(nullptr, account.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0) return {};
    std::vector<BYTE> sid(sidSize);
    // The domain name is not used afterwards, but the second call needs room to write it.
    std::wstring domain(domainSize + 1, L'\0');
    if (!LookupAccountNameW(nullptr, account.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use)) return {};
    return sid;
}

// The folder's path after junctions and links, without the "\\?\" prefix;
// nothing where the system cannot say (XP) or the folder is on a network.
std::optional<std::wstring> finalPath(const std::wstring& folder) {
    using FinalPathName = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    const auto finalPathName = systemFunction<FinalPathName>(L"kernel32.dll", "GetFinalPathNameByHandleW");
    if (finalPathName == nullptr) return std::nullopt;
    // Asking for no access rights is enough to query the path and works on folders that this
    // program may not read. CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const UniqueHandle handle = adopt(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return std::nullopt;
    std::wstring path(MAX_PATH, L'\0');
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, terminator included. A 299-character path answers 300 for the 260-character buffer,
    // which grows to 301, and the second call then returns 299.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = finalPathName(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.assign(length + 1, L'\0');
    }
    // Tested before the shorter prefix, which a network path also starts with. Otherwise
    // "\\?\UNC\server\share" would turn into "UNC\server\share".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return std::nullopt;
    if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
    return path;
}

std::optional<std::wstring> shellFolderOf(HANDLE token, int csidl) {
    wchar_t path[MAX_PATH] = {};
    // A null token stands for the running account. The folder is not created when missing, unlike
    // in the start-menu code.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, token, SHGFP_TYPE_CURRENT, path)) || path[0] == 0) return std::nullopt;
    return std::wstring(path);
}

std::optional<std::wstring> textValue(HKEY root, const wchar_t* subKey, const wchar_t* name, REGSAM view = 0) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | view, &raw) != ERROR_SUCCESS) return std::nullopt;
    const UniqueKey key(raw);
    std::vector<wchar_t> value(1024, L'\0');
    // One character is held back, so the text ends in a zero even if the registry value was stored
    // without one. That leaves 1023 characters; a longer value makes the query fail and counts as
    // absent. REG_EXPAND_SZ text is returned with its variables unexpanded.
    DWORD size = static_cast<DWORD>((value.size() - 1) * sizeof(wchar_t));
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    return std::wstring(value.data());
}

// In the system's own view of the machine's settings, whatever this program's width.
std::optional<DWORD> numberValue(HKEY root, const wchar_t* subKey, const wchar_t* name) {
    HKEY raw = nullptr;
    // Without KEY_WOW64_64KEY a 32-bit program on 64-bit Windows could be redirected to a separate
    // copy of the key.
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &raw) != ERROR_SUCCESS) return std::nullopt;
    const UniqueKey key(raw);
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // A value of another type counts as absent, so the caller's default applies.
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::wstring> profilePath(const std::wstring& sid) {
    const std::wstring key = std::wstring(kProfileList) + L"\\" + sid;
    const std::optional<std::wstring> value = textValue(HKEY_LOCAL_MACHINE, key.c_str(), L"ProfileImagePath", KEY_WOW64_64KEY);
    if (!value) return std::nullopt;
    wchar_t expanded[MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsW(value->c_str(), expanded, MAX_PATH);
    // The length counts the terminator, so exactly MAX_PATH still fits and anything above it means
    // the text was cut.
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    return std::wstring(expanded);
}

// Another account's shell folder from its own settings, where Explorer
// keeps it ("%USERPROFILE%\AppData\Local"), its profile put in for
// %USERPROFILE%: the environment at hand is this program's, not the
// account's.
std::optional<std::wstring> shellFolderInHive(HKEY hive, const std::wstring& sid, const wchar_t* name) {
    if (std::optional<std::wstring> folder = textValue(hive, kUserShellFolders, name)) {
        constexpr std::wstring_view kProfile = L"%USERPROFILE%";
        // With the profile "C:\Users\one", "%USERPROFILE%\AppData\Local" loses its first 13
        // characters and becomes "C:\Users\one\AppData\Local". If the profile is unknown the
        // result is nothing, without trying the second key.
        if (folder->size() >= kProfile.size() && sameNameIgnoringCase(folder->substr(0, kProfile.size()), kProfile)) {
            const std::optional<std::wstring> profile = profilePath(sid);
            if (!profile) return std::nullopt;
            return *profile + folder->substr(kProfile.size());
        }
        // A text with some other variable is not returned, because expanding it here would use
        // this program's environment; the lookup then goes on to the second key.
        if (folder->find(L'%') == std::wstring::npos) return folder;
    }
    // What Explorer last wrote out in full.
    return textValue(hive, kShellFolders, name);
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "~ RUNASADMIN WINXPSP3" for the program file, by its path as given and as
// the system spells it finally; each view of the machine's settings.
std::vector<std::string> layersOf(HKEY root, const std::vector<std::wstring>& programPaths) {
    std::vector<std::string> layers;
    for (const REGSAM view : {REGSAM{0}, REGSAM{KEY_WOW64_64KEY}}) {
        // The two views are read for the machine's settings alone. In a 64-bit program both are
        // the same, so one setting can appear twice in the result.
        if (root != HKEY_LOCAL_MACHINE && view != 0) continue;
        for (const std::wstring& program : programPaths) {
            // The value's name is the program's full path and its data is the list of layers.
            if (const std::optional<std::wstring> value = textValue(root, kLayers, program.c_str(), view)) {
                layers.push_back(narrow(*value));
            }
        }
    }
    return layers;
}

bool isWow64() {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time because not every Windows XP has it; where it is missing the answer is
    // false.
    const auto query = systemFunction<IsWow64>(L"kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    return query != nullptr && query(GetCurrentProcess(), &wow64) && wow64;
}

// Vista and later: the system major version 6 or above (XP is 5.1).
bool systemVirtualizes() {
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 6;
    // Compares the major version alone: 5.1 fails, while 6.0 and 10.0 pass.
    const DWORDLONG condition = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION, condition) != FALSE;
}

// The known folders Windows virtualizes, as final paths.
std::vector<std::string> virtualizedRoots() {
    std::vector<std::string> roots;
    const auto add = [&](const std::optional<std::wstring>& folder) {
        if (!folder) return;
        // Links are resolved so that these roots can be compared with the folder in the facts,
        // which is a final path too. An unresolvable root is kept as the system gave it.
        const std::optional<std::wstring> real = finalPath(*folder);
        roots.push_back(narrow(real ? *real : *folder));
    };
    add(shellFolderOf(nullptr, CSIDL_PROGRAM_FILES));
    add(shellFolderOf(nullptr, CSIDL_WINDOWS));
    add(shellFolderOf(nullptr, CSIDL_COMMON_APPDATA));
    // The other Program Files of 64-bit Windows, whichever this program is.
    for (const wchar_t* name : {L"ProgramFilesDir", L"ProgramFilesDir (x86)"}) {
        // One of these usually repeats the folder added by CSIDL above; duplicates are left in the
        // list.
        const std::optional<std::wstring> folder =
            textValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", name, KEY_WOW64_64KEY);
        if (folder) add(folder);
    }
    return roots;
}

}  // namespace

Win32Accounts::Win32Accounts() {
    HANDLE own = nullptr;
    std::vector<BYTE> ownUser;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) {
        const UniqueHandle token(own);
        ownUser = tokenUser(token.get());
    }
    // sidOf points into ownUser, which therefore lives outside the block that closes the token.
    const std::wstring runningSid = sidText(sidOf(ownUser));
    const std::string running = narrow(accountOf(sidOf(ownUser)));
    // Stands as the name unless another account is found below, so it is also what remains when
    // there is no operator.
    operator_.name = running;

    UniqueHandle shell = shellToken();
    std::vector<BYTE> shellUser = shell ? tokenUser(shell.get()) : std::vector<BYTE>{};
    const std::wstring shellSid = sidText(sidOf(shellUser));
    std::vector<BYTE> sessionSidBytes;
    std::wstring sessionSid;
    // The session is asked only when the shell gave no SID, for instance because no shell is
    // running or its token could not be opened.
    if (shellSid.empty()) {
        const std::wstring session = sessionUser();
        if (!session.empty()) sessionSidBytes = sidOfAccount(session);
        sessionSid = sessionSidBytes.empty() ? std::wstring() : sidText(sessionSidBytes.data());
    }
    switch (chooseOperator(narrow(runningSid), narrow(shellSid), narrow(sessionSid))) {
    case OperatorSource::Running:
        // The desktop's token tells how the operator's programs start.
        desktopToken_ = std::move(shell);
        // Returning here leaves operatorSid_, operatorToken_ and operatorHive_ empty, which the
        // other methods read as the running account.
        return;
    case OperatorSource::NotFound:
        operator_.found = false;
        operator_.settingsReachOperator = false;
        operator_.startupReachesOperator = false;
        return;
    // The token is kept because it gives access to this account's shell folders later; shellUser
    // is a separate buffer and stays valid after the move.
    case OperatorSource::Shell:
        operatorSid_ = shellSid;
        operator_.name = narrow(accountOf(sidOf(shellUser)));
        operatorToken_ = std::move(shell);
        break;
    case OperatorSource::Session:
        // No token: the operator's folders come from the operator's own
        // settings, and the start-up link cannot be put in them.
        operatorSid_ = sessionSid;
        operator_.name = narrow(accountOf(sessionSidBytes.data()));
        break;
    }
    operator_.otherThanRunning = true;
    HKEY hive = nullptr;
    // An account's hive is under HKEY_USERS only while its profile is loaded. Write access is
    // requested as well, so a hive that can be read but not written counts as out of reach.
    if (RegOpenKeyExW(HKEY_USERS, operatorSid_.c_str(), 0, KEY_READ | KEY_WRITE, &hive) == ERROR_SUCCESS) {
        operatorHive_.reset(hive);
    }
    operator_.settingsReachOperator = static_cast<bool>(operatorHive_);
    // In the session case there is no token, so this is false even if the hive could be opened.
    operator_.startupReachesOperator = operatorToken_ && shellFolderOf(operatorToken_.get(), CSIDL_STARTUP).has_value();
}

VirtualizationFacts Win32Accounts::virtualizationFacts(const std::string& folder, const std::string& programFile) {
    VirtualizationFacts facts;
    facts.systemVirtualizes = systemVirtualizes();
    // Before version 6 nothing is virtualized, so the remaining facts keep their initial values.
    if (!facts.systemVirtualizes) return facts;
    // A 64-bit program can run on 64-bit Windows only; a 32-bit one has to ask whether it runs
    // under WOW64.
    facts.windows64 = sizeof(void*) == 8 || isWow64();
    // Both are on unless set to 0: the values Windows itself reads.
    facts.userAccountControl = numberValue(HKEY_LOCAL_MACHINE, kSystemPolicies, L"EnableLUA").value_or(1) != 0;
    facts.virtualizationPolicy = numberValue(HKEY_LOCAL_MACHINE, kSystemPolicies, L"EnableVirtualization").value_or(1) != 0;
    // How the operator's programs start: the desktop shell's token, not
    // this elevated program's. Unread (no token, Windows without the
    // query): nothing.
    if (const HANDLE desktop = operatorToken_ ? operatorToken_.get() : desktopToken_.get()) {
        constexpr auto kVirtualizationAllowed = static_cast<TOKEN_INFORMATION_CLASS>(23);  // TokenVirtualizationAllowed
        DWORD allowed = 0;
        DWORD size = 0;
        // On failure the fact stays unset, which is different from a "no" answered by the system.
        if (GetTokenInformation(desktop, kVirtualizationAllowed, &allowed, sizeof allowed, &size)) {
            facts.operatorVirtualizationAllowed = allowed != 0;
        }
    }
    const std::optional<std::wstring> real = finalPath(widen(folder));
    // An empty folder tells the reader of the facts that the final path could not be found.
    facts.folder = real ? narrow(*real) : std::string();
    facts.virtualizedRoots = virtualizedRoots();
    // The facts so far concern the machine and the folder; those below need an operator.
    if (!operator_.found) return facts;
    // For the running account operatorToken_ is null, which shellFolderOf takes as that account,
    // so one call serves both cases. An operator known through the session alone goes to the hive
    // instead.
    if (operatorToken_ || !operator_.otherThanRunning) {
        if (auto local = shellFolderOf(operatorToken_.get(), CSIDL_LOCAL_APPDATA)) facts.operatorLocalAppData = narrow(*local);
    } else if (operatorHive_) {
        if (auto local = shellFolderInHive(operatorHive_.get(), operatorSid_, L"Local AppData")) {
            facts.operatorLocalAppData = narrow(*local);
        }
    }
    // HKEY_CURRENT_USER here means the account the program runs under, so another operator's
    // settings have to be addressed by SID under HKEY_USERS.
    if (operatorSid_.empty()) {
        facts.operatorUserKey = RegistryLocation{kHiveCurrentUser, ""};
    } else {
        facts.operatorUserKey = RegistryLocation{kHiveUsers, narrow(operatorSid_)};
    }
    // Layers are stored under the path as it was spelled when they were set, so a program reached
    // through a link may be listed under either path. The final path is added only if it differs
    // by more than case, which would otherwise report the same layer twice.
    std::vector<std::wstring> programPaths{widen(programFile)};
    if (const std::optional<std::wstring> realProgram = finalPath(widen(programFile))) {
        if (!sameNameIgnoringCase(*realProgram, programPaths.front())) programPaths.push_back(*realProgram);
    }
    facts.operatorLayers = layersOf(settingsRoot(), programPaths);
    facts.machineLayers = layersOf(HKEY_LOCAL_MACHINE, programPaths);
    return facts;
}

std::vector<AccountVirtualStore> Win32Accounts::otherVirtualStoreFolders(const std::string& folder) {
    std::vector<AccountVirtualStore> stores;
    const std::optional<std::wstring> real = finalPath(widen(folder));
    // Only a path on a drive letter has a place in a virtual store. Where finalPath gives nothing,
    // as on Windows XP, the list stays empty.
    if (!real || real->size() < 3 || (*real)[1] != L':') return stores;
    // Drops the drive and keeps the backslash: "C:\App\Data" becomes "\App\Data", ready to follow
    // "\VirtualStore".
    const std::wstring relative = real->substr(2);
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, &raw) != ERROR_SUCCESS) {
        return stores;
    }
    const UniqueKey profiles(raw);
    const std::wstring own = operatorSid_.empty() ? std::wstring() : operatorSid_;
    for (DWORD index = 0;; ++index) {
        wchar_t sid[256] = {};
        // Reset for each key because the call overwrites it with the length of the name it found.
        DWORD sidLength = 256;
        const long result = RegEnumKeyExW(profiles.get(), index, sid, &sidLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        if (!isPersonAccount(narrow(sid))) continue;
        const std::optional<std::wstring> profile = profilePath(sid);
        if (!profile) continue;
        // The profile "C:\Users\one" and the folder "C:\App\Data" give
        // "C:\Users\one\AppData\Local\VirtualStore\App\Data". The usual location is assumed for
        // these accounts, since their own settings may not be loaded.
        const std::wstring store = *profile + L"\\AppData\\Local" + kVirtualStore + relative;
        if (!isFolder(store)) continue;
        PSID binary = nullptr;
        // The SID's text serves as the name if it cannot be converted.
        std::wstring account = sid;
        bool operatorsOwn = false;
        if (ConvertStringSidToSidW(sid, &binary)) {
            std::unique_ptr<void, LocalFreer> owned(binary);
            account = accountOf(binary);
        }
        // The operator's own profile is no other account's.
        if (!own.empty()) {
            // Account SIDs identify the operator exactly, so no path has to be compared here.
            operatorsOwn = sameNameIgnoringCase(sid, own);
        } else {
            // No operator SID is kept for the running account, so its store is recognized by path:
            // its own local folder plus the same ending.
            const std::optional<std::wstring> local = shellFolderOf(nullptr, CSIDL_LOCAL_APPDATA);
            operatorsOwn = local && sameNameIgnoringCase(*local + kVirtualStore + relative, store);
        }
        if (operatorsOwn) continue;
        stores.push_back({narrow(account), narrow(store)});
    }
    return stores;
}

}  // namespace platform::win32
