#pragma once
// The operator: the account that owns the desktop's shell (the shell's
// process token), which is not this program's when an administrator who is
// not the operator approved its elevation. Its profile gives the
// VirtualStore; its hive under HKEY_USERS its settings. Only what Windows
// XP SP3 exports is imported: the one later call (the final path of a
// folder) is looked up at run time, and where it is missing (XP) nothing is
// virtualized, as XP virtualizes nothing.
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
    std::optional<std::string> virtualStoreFolder(const std::string& folder) override;
    std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) override;
    std::optional<RegistryLocation> virtualizedMachineKey(const std::string& machineSubKey) override;

    // The root of the operator's settings: HKEY_CURRENT_USER, or the
    // operator's hive when this program runs as another account.
    HKEY settingsRoot() const { return operatorHive_ ? operatorHive_.get() : HKEY_CURRENT_USER; }
    // The operator's token when this program runs as another account, for
    // the operator's own shell folders; nothing otherwise.
    HANDLE operatorToken() const { return operatorToken_.get(); }

private:
    OperatorAccount operator_;
    std::wstring operatorSid_;  // empty: the running account's
    UniqueHandle operatorToken_;  // empty: the running account's
    UniqueKey operatorHive_;
};

}  // namespace platform::win32
