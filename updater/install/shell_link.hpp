#pragma once
// Makes a program link: a shell link where the shell offers them, otherwise a
// Program Manager item made through its DDE commands.
#include <string>

#include "common/guard.hpp"
#include "platform/platform.hpp"

namespace renovex {

class ShellLink {
public:
    explicit ShellLink(platform::Platform& platform);

    // Reports a link the shell refused itself (Retry tries again); false
    // when the operator chose Anular there. Any failure of the platform
    // reaches the caller, that of the Program Manager conversation once the
    // conversation is closed.
    [[nodiscard]] bool CreateLink(const std::string& strGroupName, const std::string& strLinkName, const std::string& strLinkPath,
                    const std::string& strLinkArguments);

private:
    StepResult MakeShellLink(std::string path, const std::string& groupName, const std::string& arguments,
                       std::string linkName);
    void MakeProgramItem(const std::string& groupName, const std::string& commandLine, const std::string& linkName);
    void SendProgramManagerCommands(const std::string& groupName, const std::string& commandLine,
                                    const std::string& title);

    platform::Platform& platform_;
};

}  // namespace renovex
