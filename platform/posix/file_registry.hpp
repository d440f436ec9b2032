#pragma once
// The registry calls on the hive files, with the return codes the
// Windows calls give: 0 success, 2 no such key or value, 5 a handle opened
// without the right, 6 an unknown handle, 234 a buffer too small, 112 a full
// disk, 1015 a hive file that is not one, 1016 a file that cannot be read or
// written. A change lasts only once its hive file is written; when writing
// fails the change is undone.
#include <map>

#include "platform/registry.hpp"
#include "reg_hive.hpp"
#include "registry_hives.hpp"

namespace platform::posix {

class FileRegistry : public Registry {
public:
    explicit FileRegistry(RegistryHives& hives) : hives_(hives) {}

    long openKey(RegistryHandle hive, const std::string& subKey, std::uint32_t access, RegistryHandle& key) override;
    long createKey(RegistryHandle hive, const std::string& subKey, const std::string& keyClass, std::uint32_t options,
                   std::uint32_t access, bool inheritHandle, RegistryHandle& key,
                   std::uint32_t& disposition) override;
    long queryValue(RegistryHandle key, const std::string& name, std::uint32_t& type, std::vector<std::uint8_t>& data,
                    std::uint32_t& size) override;
    long setValue(RegistryHandle key, const std::string& name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data) override;
    long closeKey(RegistryHandle key) override;
    long deleteValue(RegistryHandle key, const std::string& name) override;

private:
    struct OpenKey {
        RegistryHandle hive;
        RegHive::Path path;
        std::uint32_t access;
    };
    // The key behind a handle: a predefined hive (every right) or one opened
    // here. 6 for anything else.
    long resolve(RegistryHandle handle, OpenKey& found);
    RegistryHandle remember(OpenKey key);

    RegistryHives& hives_;
    std::map<RegistryHandle, OpenKey> open_;
    RegistryHandle nextHandle_ = 0x100;
};

}  // namespace platform::posix
