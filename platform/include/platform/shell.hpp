#pragma once
// Shell links through the setup-toolkit calls, and the Program Manager
// conversation through a label's link properties. Every call may raise a
// Failure (library or entry point missing, conversation refused, ...).
#include <cstdint>
#include <string>

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;
    // Only the bit of value 2 is looked at: shell platform.
    virtual std::int32_t getWinPlatform() = 0;
    // Non-zero low 16 bits: shell links serve.
    virtual std::int32_t fNTWithShell() = 0;
    // Non-zero: the link exists.
    virtual std::int32_t fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                          const std::string& linkPath, const std::string& linkArguments) = 0;
    // Whether the link fCreateShellLink would make with these names is there.
    virtual bool shellLinkExists(const std::string& folderName, const std::string& linkName) = 0;
    // Removes that link; a link that is not there is no failure.
    virtual void removeShellLink(const std::string& folderName, const std::string& linkName) = 0;

    virtual void setLinkTopic(const std::string& topic) = 0;
    virtual void setLinkMode(int mode) = 0;
    virtual void setLinkTimeout(int tenthsOfSecond) = 0;
    virtual void linkExecute(const std::string& command) = 0;
};

}  // namespace platform
