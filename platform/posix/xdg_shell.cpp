#include "xdg_shell.hpp"

#include <cctype>

#include "atomic_file.hpp"
#include "command_line.hpp"
#include "config_folders.hpp"
#include "desktop_entry.hpp"
#include "platform/failure.hpp"
#include "posix_file_paths.hpp"

namespace platform::posix {
namespace {

constexpr std::string_view kStartupFolder = "iniciar";
// The runtime's error for a conversation nobody answers.
constexpr auto kNoDdeAnswer = static_cast<ErrorNumber>(282);

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isStartupFolder(const std::string& folderName) {
    if (folderName.size() != kStartupFolder.size()) return false;
    for (std::size_t i = 0; i < folderName.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(folderName[i])) != kStartupFolder[i]) return false;
    }
    return true;
}

[[noreturn]] void noProgramManager() {
    throw Failure(kNoDdeAnswer, "Nenhum aplicativo externo respondeu a uma inicialização de DDE");
}

}  // namespace

std::int32_t XdgShell::fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                        const std::string& linkPath, const std::string& linkArguments) {
    if (!isPlainName(linkName)) return 0;
    std::string folder;
    if (isStartupFolder(folderName)) {
        folder = autostartFolder();
    } else {
        if (!isPlainName(folderName)) return 0;
        folder = applicationsFolder();
        if (!folder.empty()) folder += "/" + folderName;
    }
    if (folder.empty()) return 0;

    DesktopEntry entry;
    entry.name = linkName;
    entry.program = posixfs::hostPathFor("", linkPath);
    if (entry.program.empty()) return 0;
    // The arguments are split as they follow a program on a command line.
    std::vector<std::string> words = splitCommandLine("program " + linkArguments);
    entry.arguments.assign(words.begin() + 1, words.end());
    const posixfs::SplitPath parts = posixfs::splitLast(entry.program);
    entry.workingFolder = parts.folder;
    const auto text = desktopEntryText(entry);
    if (!text) return 0;
    if (makeFolders(folder, 0700) != 0) return 0;
    return writeFileAtomically(folder + "/" + linkName + ".desktop", *text, 0644) == 0 ? 1 : 0;
}

void XdgShell::setLinkTopic(const std::string&) { noProgramManager(); }
void XdgShell::setLinkMode(int) { noProgramManager(); }
void XdgShell::setLinkTimeout(int) { noProgramManager(); }
void XdgShell::linkExecute(const std::string&) { noProgramManager(); }

}  // namespace platform::posix
