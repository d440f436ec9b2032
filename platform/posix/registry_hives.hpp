#pragma once
// The hives the registry calls reach, each kept in its own file of the
// registry folder: local-machine.reg and current-user.reg.
#include <optional>
#include <string>

#include "platform/registry.hpp"
#include "reg_hive.hpp"

namespace platform::posix {

// Return codes beyond those of registry.hpp.
constexpr long kRegInvalidParameter = 87;
constexpr long kRegDiskFull = 112;
constexpr long kRegCorrupt = 1015;
constexpr long kRegIoFailed = 1016;

class RegistryHives {
public:
    // folder: where the files lie; empty when there is none (every call on
    // a hive then fails with kRegIoFailed).
    explicit RegistryHives(std::string folder);

    // The hive of a predefined handle, read from its file on first use.
    // Nothing for a handle that names no hive kept here. A file that cannot
    // be read or is not a hive file makes every call on that hive fail with
    // the code status() gives, and it is never written over.
    RegHive* hive(RegistryHandle predefined);
    long status(RegistryHandle predefined);
    // Writes the hive's file; 0 or the code of the failure.
    long save(RegistryHandle predefined);

    std::string fileOf(RegistryHandle predefined) const;

private:
    struct Slot {
        RegistryHandle handle;
        const char* fileName;
        const char* rootName;
        std::optional<RegHive> hive;
        long status = 0;
        bool loaded = false;
    };
    Slot* slot(RegistryHandle predefined);
    void load(Slot& slot);

    std::string folder_;
    Slot localMachine_{kHiveLocalMachine, "local-machine.reg", "HKEY_LOCAL_MACHINE", std::nullopt};
    Slot currentUser_{kHiveCurrentUser, "current-user.reg", "HKEY_CURRENT_USER", std::nullopt};
};

// The registry's code for a system error number.
long registryCodeFor(int error);

}  // namespace platform::posix
