/*
 * Keeps each shell link as a .desktop file whose path follows from the folder and link names
 * alone, so the same pair of names creates, finds and removes it. Names are checked before they
 * become part of a path. Creating reports the failures it checks for as 0, while the test and the
 * removal raise errors other than absence. The DDE calls always raise a Failure.
 */
#include "xdg_shell.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "atomic_file.hpp"
#include "command_line.hpp"
#include "config_folders.hpp"
#include "desktop_entry.hpp"
#include "platform/failure.hpp"
#include "posix_file_errors.hpp"
#include "posix_file_paths.hpp"

namespace platform::posix {
namespace {

// Must stay in lower case: isStartupFolder lowers only the name it is given.
constexpr std::string_view kStartupFolder = "iniciar";
// The runtime's error for a conversation nobody answers.
constexpr auto kNoDdeAnswer = static_cast<ErrorNumber>(282);

// The name becomes one component of a path: a separator, "." or ".." could lead to another folder,
// and a NUL would end the path early in the system calls.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isStartupFolder(const std::string& folderName) {
    if (folderName.size() != kStartupFolder.size()) return false;
    for (std::size_t i = 0; i < folderName.size(); ++i) {
        // std::tolower needs a value in the range of unsigned char; a plain char may be negative
        // for bytes from 0x80 up.
        if (std::tolower(static_cast<unsigned char>(folderName[i])) != kStartupFolder[i]) return false;
    }
    return true;
}

// The folder a link of that folder name goes to; empty when there is none.
std::string linkFolder(const std::string& folderName) {
    if (isStartupFolder(folderName)) return autostartFolder();
    if (!isPlainName(folderName)) return {};
    std::string folder = applicationsFolder();
    // An empty base stays empty, or the result would be a folder directly under the root.
    if (!folder.empty()) folder += "/" + folderName;
    return folder;
}

// The entry file of a link; empty for names that make no link.
std::string linkFile(const std::string& folderName, const std::string& linkName) {
    if (!isPlainName(linkName)) return {};
    const std::string folder = linkFolder(folderName);
    return folder.empty() ? std::string() : folder + "/" + linkName + ".desktop";
}

// Shared by the four DDE calls, so a conversation fails at whichever of them comes first and their
// arguments play no part.
[[noreturn]] void noProgramManager() {
    throw Failure(kNoDdeAnswer, "Nenhum aplicativo externo respondeu a uma inicialização de DDE");
}

}  // namespace

std::int32_t XdgShell::fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                        const std::string& linkPath, const std::string& linkArguments) {
    if (!isPlainName(linkName)) return 0;
    const std::string folder = linkFolder(folderName);
    if (folder.empty()) return 0;

    DesktopEntry entry;
    entry.name = linkName;
    entry.program = posixfs::hostPathFor("", linkPath);
    if (entry.program.empty()) return 0;
    // The arguments are split as they follow a program on a command line.
    std::vector<std::string> words = splitCommandLine("program " + linkArguments);
    // Skips the word "program" put in front for the split, which is not part of the link's
    // arguments.
    entry.arguments.assign(words.begin() + 1, words.end());
    const posixfs::SplitPath parts = posixfs::splitLast(entry.program);
    entry.workingFolder = parts.folder;
    const auto text = desktopEntryText(entry);
    // The text is formed before makeFolders runs, so an entry that cannot be written as text
    // leaves no new folder behind.
    if (!text) return 0;
    if (makeFolders(folder, 0700) != 0) return 0;
    // This path must match the one linkFile forms, or shellLinkExists and removeShellLink would
    // look elsewhere.
    return writeFileAtomically(folder + "/" + linkName + ".desktop", *text, 0644) == 0 ? 1 : 0;
}

bool XdgShell::shellLinkExists(const std::string& folderName, const std::string& linkName) {
    const std::string file = linkFile(folderName, linkName);
    if (file.empty()) return false;
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) return true;
    // A missing file or folder means there is no link. Other errors, such as a denied search of
    // the folder, leave the question open and are raised instead of answered with false.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    posixfs::raiseErrno(errno);
}

void XdgShell::removeShellLink(const std::string& folderName, const std::string& linkName) {
    const std::string file = linkFile(folderName, linkName);
    if (file.empty()) return;
    // A link that is already gone counts as removed, so removing twice is no error.
    if (::unlink(file.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return;
    posixfs::raiseErrno(errno);
}

void XdgShell::setLinkTopic(const std::string&) { noProgramManager(); }
void XdgShell::setLinkMode(int) { noProgramManager(); }
void XdgShell::setLinkTimeout(int) { noProgramManager(); }
void XdgShell::linkExecute(const std::string&) { noProgramManager(); }

}  // namespace platform::posix
