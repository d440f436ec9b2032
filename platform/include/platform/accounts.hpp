#pragma once
// The account whose desktop the store's program runs on (the operator), and
// where Windows keeps that account's virtualized copies. An old program
// without a manifest that writes under Program Files or HKLM\SOFTWARE
// without administrator rights writes into the account's VirtualStore
// instead, and from then on reads its copies back from there.
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.hpp"

namespace platform {

constexpr RegistryHandle kHiveUsers = 0x80000003u;

struct OperatorAccount {
    std::string name;  // "LOJA\maria"
    // This program runs as another account (an elevation approved by an
    // administrator who is not the operator).
    bool otherThanRunning = false;
    // The Settings and Shell services write into the operator's own
    // settings and start-up folder; false where they could only reach the
    // running account's.
    bool settingsReachOperator = true;
    bool startupReachesOperator = true;
    friend bool operator==(const OperatorAccount&, const OperatorAccount&) = default;
};

struct RegistryLocation {
    RegistryHandle hive = 0;
    std::string subKey;
    friend bool operator==(const RegistryLocation&, const RegistryLocation&) = default;
};

// A VirtualStore folder of an account that is not the operator's.
struct AccountVirtualStore {
    std::string account;
    std::string folder;
    friend bool operator==(const AccountVirtualStore&, const AccountVirtualStore&) = default;
};

class Accounts {
public:
    virtual ~Accounts() = default;
    virtual OperatorAccount desktopOperator() = 0;
    // The operator's VirtualStore folder that mirrors the folder's real
    // path (junctions followed), whether or not it exists; nothing where the
    // system virtualizes nothing or the operator's profile is out of reach.
    virtual std::optional<std::string> virtualStoreFolder(const std::string& folder) = 0;
    // The same folder in the profile of every other account of this
    // computer, where one exists.
    virtual std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) = 0;
    // The operator's virtualized copy of HKLM\<machineSubKey>, whether or
    // not it exists; nothing where the system virtualizes nothing.
    virtual std::optional<RegistryLocation> virtualizedMachineKey(const std::string& machineSubKey) = 0;
};

}  // namespace platform
