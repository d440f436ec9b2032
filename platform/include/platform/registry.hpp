#pragma once
// The registry calls, with their Windows return codes (0 = success,
// 2 = not found, 5 = access denied, 234 = more data, ...). Names are UTF-8;
// value data are raw bytes (texts in the single-byte Windows code page).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using RegistryHandle = std::uint32_t;
constexpr RegistryHandle kHiveLocalMachine = 0x80000002u;
constexpr RegistryHandle kHiveCurrentUser = 0x80000001u;

constexpr std::uint32_t kRegString = 1;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

constexpr long kRegSuccess = 0;
constexpr long kRegFileNotFound = 2;
constexpr long kRegAccessDenied = 5;
constexpr long kRegInvalidHandle = 6;
constexpr long kRegMoreData = 234;

class Registry {
public:
    virtual ~Registry() = default;
    virtual long openKey(RegistryHandle hive, const std::string& subKey, std::uint32_t access,
                         RegistryHandle& key) = 0;
    virtual long createKey(RegistryHandle hive, const std::string& subKey, const std::string& keyClass,
                           std::uint32_t options, std::uint32_t access, bool inheritHandle,
                           RegistryHandle& key, std::uint32_t& disposition) = 0;
    // data.size() is the buffer's capacity; size is set to the bytes written.
    virtual long queryValue(RegistryHandle key, const std::string& name, std::uint32_t& type,
                            std::vector<std::uint8_t>& data, std::uint32_t& size) = 0;
    virtual long setValue(RegistryHandle key, const std::string& name, std::uint32_t type,
                          const std::vector<std::uint8_t>& data) = 0;
    virtual long closeKey(RegistryHandle key) = 0;
    // Removes the value from an open key (2 when there is no such value).
    virtual long deleteValue(RegistryHandle key, const std::string& name) = 0;
};

}  // namespace platform
