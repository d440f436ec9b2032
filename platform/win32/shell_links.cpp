/*
 * Turns group and link names into paths under the user's start menu and saves .lnk files through
 * the shell's COM objects. programsMenuFolder finds the group's folder, shellLinkFile builds a
 * link's path from it without creating the group folder, and makeShellLink saves into a folder the
 * caller supplies. Both kinds of name are checked before they are joined to a path, since a
 * separator or ".." would lead out of the folder.
 */
#include "shell_links.hpp"

#include "win32_api.hpp"
#include <shlobj.h>
#include <shobjidl.h>

#include "com_objects.hpp"
#include "name_case.hpp"

namespace platform::win32 {
namespace {

// A name that stays inside its folder: no separators, no reserved
// characters, not "." or "..".
bool isPlainName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return false;
    for (wchar_t c : name) {
        if (c < 0x20) return false;
    }
    return true;
}

// The user's shell folder by its CSIDL, made when missing: Windows XP has
// no known-folder calls, and later Windows answer this one the same way.
std::optional<std::wstring> shellFolder(int csidl, HANDLE user) {
    wchar_t path[MAX_PATH] = {};
    // Compared with S_OK because SHGetFolderPathW can also answer S_FALSE, which a FAILED test
    // would let through.
    if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, user, SHGFP_TYPE_CURRENT, path) != S_OK)
        return std::nullopt;
    if (path[0] == L'\0') return std::nullopt;
    return std::wstring(path);
}

// "C:\App\run.exe" gives "C:\App"; a path without a backslash gives an empty string.
std::wstring folderOf(const std::wstring& path) {
    const auto last = path.find_last_of(L'\\');
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

}  // namespace

std::optional<std::wstring> programsMenuFolder(const std::wstring& groupName, bool create, HANDLE user) {
    // The create flag does not reach this call: the Startup and Programs folders are requested
    // with CSIDL_FLAG_CREATE either way, and create decides just about the group's own folder.
    if (sameNameIgnoringCase(groupName, L"Iniciar")) return shellFolder(CSIDL_STARTUP, user);
    if (!isPlainName(groupName)) return std::nullopt;
    auto programs = shellFolder(CSIDL_PROGRAMS, user);
    if (!programs) return std::nullopt;
    std::wstring folder = *programs + L"\\" + groupName;
    if (!create) return folder;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
    return folder;
}

std::optional<std::wstring> shellLinkFile(const std::wstring& groupName, const std::wstring& linkName,
                                          HANDLE user) {
    if (!isPlainName(linkName)) return std::nullopt;
    auto folder = programsMenuFolder(groupName, false, user);
    if (!folder) return std::nullopt;
    return *folder + L"\\" + linkName + L".lnk";
}

bool makeShellLink(const std::wstring& folder, const std::wstring& linkName, const std::wstring& target,
                   const std::wstring& arguments) {
    if (!isPlainName(linkName) || target.empty()) return false;
    // Declared before the ComPtr objects so that it is destroyed after them: COM has to stay
    // initialized until the interfaces are released.
    ComApartment apartment;
    if (!apartment.usable()) return false;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return false;
    if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetArguments(arguments.c_str())) ||
        FAILED(link->SetWorkingDirectory(folderOf(target).c_str()))) {
        return false;
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out()))) return false;
    const std::wstring linkPath = folder + L"\\" + linkName + L".lnk";
    return SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}

}  // namespace platform::win32
