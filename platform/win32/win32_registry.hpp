#pragma once
// The registry calls on the system's registry. Names are UTF-8; string data
// travel as Windows-1252 bytes, the way the ANSI registry calls hand them
// over, whatever the system's own ANSI code page is.
#include "win32_api.hpp"

#include <map>

#include "platform/registry.hpp"
#include "unique_handles.hpp"

namespace platform::win32 {

class Win32Registry final : public Registry {
public:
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
    // The predefined hives, or a key this object opened; null otherwise.
    HKEY resolve(RegistryHandle handle) const;
    RegistryHandle keep(UniqueKey key);

    // The core sees small numbers, never the system's key pointers.
    std::map<RegistryHandle, UniqueKey> open_;
    RegistryHandle next_ = 0x100;
};

}  // namespace platform::win32
