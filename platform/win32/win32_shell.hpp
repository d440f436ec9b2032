#pragma once
#include "dde_conversation.hpp"
#include "platform/shell.hpp"

namespace platform::win32 {

// What the setup toolkit offered on any NT system: a shell platform with
// shell links, made here with IShellLink; and Program Manager's DDE
// conversation through DDEML.
class Win32Shell final : public Shell {
public:
    // user: the token of the account whose menus and Startup folder get the
    // links (the operator's, when another account approved this program's
    // elevation); nothing for the running account's. Not owned.
    explicit Win32Shell(HANDLE user = nullptr) : user_(user) {}

    std::int32_t getWinPlatform() override;
    std::int32_t fNTWithShell() override;
    std::int32_t fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                  const std::string& linkPath, const std::string& linkArguments) override;
    bool shellLinkExists(const std::string& folderName, const std::string& linkName) override;
    void removeShellLink(const std::string& folderName, const std::string& linkName) override;

    void setLinkTopic(const std::string& topic) override;
    void setLinkMode(int mode) override;
    void setLinkTimeout(int tenthsOfSecond) override;
    void linkExecute(const std::string& command) override;

private:
    HANDLE user_;
    DdeConversation conversation_;
};

}  // namespace platform::win32
