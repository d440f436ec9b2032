#pragma once
// The operator: the account that owns the desktop's shell (the shell's
// process token, read with the debug privilege an administrator holds), or
// else the account of this program's session; not this program's when an
// administrator who is not the operator approved its elevation. Its profile
// gives the VirtualStore; its hive under HKEY_USERS its settings. When
// neither can be found, the operator is "not found", never guessed. Only
// what Windows XP SP3 exports is imported: later calls (the final path of a
// folder, a process's image name) and the session's user (wtsapi32.dll) are
// looked up at run time.
#include <optional>
#include <string>
#include <vector>

#include "platform/accounts.hpp"
#include "unique_handles.hpp"

namespace platform::win32 {

class Win32Accounts final : public Accounts {
public:
    Win32Accounts();

    OperatorAccount desktopOperator() override { return operator_; }
    VirtualizationFacts virtualizationFacts(const std::string& folder, const std::string& programFile) override;
    std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) override;

    // The root of the operator's settings: HKEY_CURRENT_USER, or the
    // operator's hive when this program runs as another account.
    HKEY settingsRoot() const { return operatorHive_ ? operatorHive_.get() : HKEY_CURRENT_USER; }
    // The operator's token when this program runs as another account, for
    // the operator's own shell folders; nothing otherwise.
    HANDLE operatorToken() const { return operatorToken_.get(); }

private:
    OperatorAccount operator_;
    std::wstring operatorSid_;    // empty: the running account's
    UniqueHandle operatorToken_;  // empty: the running account's, or none could be read
    UniqueHandle desktopToken_;   // the running account's own desktop shell, when it is the operator's
    UniqueKey operatorHive_;
};

}  // namespace platform::win32
