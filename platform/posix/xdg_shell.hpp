#pragma once
// Shell links as Desktop Entry files. The programs-menu folder "Iniciar"
// (the start-up folder) is the XDG autostart folder; any other folder is a
// folder of the applications menu. There is no Program Manager here: its
// conversation fails at once.
#include "platform/shell.hpp"

namespace platform::posix {

class XdgShell : public Shell {
public:
    // 2: links are made by the shell.
    std::int32_t getWinPlatform() override { return 2; }
    std::int32_t fNTWithShell() override { return 1; }
    // Writes <folder>/<linkName>.desktop running the program file (its
    // Windows-shaped path mapped to this file system) with the arguments.
    // 1 when the file is written; 0 when it cannot be (a link or folder name
    // that is no plain file name, no configuration folder, a write error).
    std::int32_t fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                  const std::string& linkPath, const std::string& linkArguments) override;
    // The entry file of that link; names that make no link have none.
    bool shellLinkExists(const std::string& folderName, const std::string& linkName) override;
    void removeShellLink(const std::string& folderName, const std::string& linkName) override;

    void setLinkTopic(const std::string& topic) override;
    void setLinkMode(int mode) override;
    void setLinkTimeout(int tenthsOfSecond) override;
    void linkExecute(const std::string& command) override;
};

}  // namespace platform::posix
