#pragma once
// Linux virtualizes nothing, and the user running the program is the one
// whose settings and start-up entry it writes.
#include "platform/accounts.hpp"

namespace platform::posix {

class PosixAccounts final : public Accounts {
public:
    OperatorAccount desktopOperator() override;
    std::optional<std::string> virtualStoreFolder(const std::string&) override { return std::nullopt; }
    std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string&) override { return {}; }
    std::optional<RegistryLocation> virtualizedMachineKey(const std::string&) override { return std::nullopt; }
};

}  // namespace platform::posix
