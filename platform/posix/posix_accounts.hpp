#pragma once
// Linux virtualizes nothing, and the user running the program is the one
// whose settings and start-up entry it writes.
#include "platform/accounts.hpp"

namespace platform::posix {

class PosixAccounts final : public Accounts {
public:
    OperatorAccount desktopOperator() override;
    VirtualizationFacts virtualizationFacts(const std::string&, const std::string&) override { return {}; }
    std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string&) override { return {}; }
};

}  // namespace platform::posix
