#pragma once
// The scripted platform's registry: keys by path (case ignored as on
// Windows), their values, and the handles the program holds.
#include <map>
#include <optional>
#include <string>

#include "platform/registry.hpp"
#include "scripted_platform.hpp"

namespace testsupport {

class RegistryModel {
public:
    // "HKLM", "HKCU", ... for a predefined hive, the key's path for a handle
    // the program holds, nothing for any other handle.
    std::optional<std::string> nameOf(platform::RegistryHandle handle) const;
    // base + "\" + the non-empty components of subKey.
    static std::string joined(const std::string& base, const std::string& subKey);

    bool keyExists(const std::string& path) const;
    // Creates the key and every missing key above it; false when it existed.
    bool createKey(const std::string& path);

    platform::RegistryHandle openHandle(const std::string& path);
    bool closeHandle(platform::RegistryHandle handle);
    std::size_t openHandles() const { return handles_.size(); }
    bool isHive(platform::RegistryHandle handle) const;

    const RegistryValue* value(const std::string& keyPath, const std::string& name) const;
    void setValue(const std::string& keyPath, const std::string& name, RegistryValue value);
    // False when there was no such value.
    bool removeValue(const std::string& keyPath, const std::string& name);

private:
    static std::string folded(const std::string& text);
    // folded key path -> folded value name -> value
    std::map<std::string, std::map<std::string, RegistryValue>> keys_;
    std::map<platform::RegistryHandle, std::string> handles_;
    platform::RegistryHandle nextHandle_ = 0x1000;
};

}  // namespace testsupport
