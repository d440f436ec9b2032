#pragma once
// Makes a program link: a shell link where the shell offers them, otherwise a
// Program Manager item made through its DDE commands.
#include <string>

#include "platform/platform.hpp"

namespace renovex {

class ShellLink {
public:
    explicit ShellLink(platform::Platform& platform);

    // Reports a link the shell refused itself (Retry tries again); any
    // failure of the platform reaches the caller. The Program Manager
    // conversation reports nothing.
    void CreateLink(const std::string& strGroupName, const std::string& strLinkName, const std::string& strLinkPath,
                    const std::string& strLinkArguments);

private:
    void MakeShellLink(std::string path, const std::string& groupName, const std::string& arguments,
                       std::string linkName);
    void MakeProgramItem(const std::string& groupName, const std::string& commandLine, const std::string& linkName);
    void SendProgramManagerCommands(const std::string& groupName, const std::string& commandLine,
                                    const std::string& title);

    platform::Platform& platform_;
};

}  // namespace renovex
