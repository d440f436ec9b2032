/*
 * Answers the platform questions with constants, manages program-menu links as files, and hands
 * the DDE calls to one conversation object. The link methods widen their names and work for the
 * account of user_. Creation reports failure as 0, while looking up and removing throw on errors
 * other than a missing file or folder.
 */
#include "win32_shell.hpp"

#include "win32_api.hpp"

#include "shell_links.hpp"
#include "system_errors.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// The platform word of an NT system (VER_PLATFORM_WIN32_NT): the shell bit set.
constexpr std::int32_t kWin32Nt = 2;

}  // namespace

std::int32_t Win32Shell::getWinPlatform() {
    return kWin32Nt;
}

std::int32_t Win32Shell::fNTWithShell() {
    return 1;
}

std::int32_t Win32Shell::fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                          const std::string& linkPath, const std::string& linkArguments) {
    auto folder = programsMenuFolder(widenAnyText(folderName), true, user_);
    // Without a folder no link is attempted, and the caller gets the same 0 as for a link that
    // could not be made.
    if (!folder) return 0;
    return makeShellLink(*folder, widenAnyText(linkName), widenAnyText(linkPath), widenAnyText(linkArguments)) ? 1
                                                                                                               : 0;
}

bool Win32Shell::shellLinkExists(const std::string& folderName, const std::string& linkName) {
    const auto file = shellLinkFile(widenAnyText(folderName), widenAnyText(linkName), user_);
    if (!file) return false;
    if (GetFileAttributesW(file->c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    // Read at once, before another system call can replace it. A missing file or folder means no;
    // an error such as a refused access leaves the question open, so it is raised instead of
    // answered.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    failWith(error);
}

void Win32Shell::removeShellLink(const std::string& folderName, const std::string& linkName) {
    const auto file = shellLinkFile(widenAnyText(folderName), widenAnyText(linkName), user_);
    // Removing a link that is not there succeeds, so the call can be repeated.
    if (!file || DeleteFileW(file->c_str())) return;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    failWith(error);
}

// This and the three calls below act on the same conversation_, so they reach it in the caller's
// order.
void Win32Shell::setLinkTopic(const std::string& topic) {
    conversation_.setTopic(topic);
}

void Win32Shell::setLinkMode(int mode) {
    conversation_.setMode(mode);
}

void Win32Shell::setLinkTimeout(int tenthsOfSecond) {
    conversation_.setTimeout(tenthsOfSecond);
}

void Win32Shell::linkExecute(const std::string& command) {
    conversation_.execute(command);
}

}  // namespace platform::win32
