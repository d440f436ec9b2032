/*
 * Models the registry as a flat map from the lower-cased full key path to that key's values,
 * beside a map from open handles to paths. nameOf turns a handle into a path, which joined can
 * extend and the key and value calls accept. Lookups fold case, while a handle keeps the spelling
 * it was opened with.
 */
#include "registry_model.hpp"

#include <cctype>

namespace testsupport {

std::optional<std::string> RegistryModel::nameOf(platform::RegistryHandle handle) const {
    switch (handle) {
    case 0x80000000u: return "HKCR";
    case platform::kHiveCurrentUser: return "HKCU";
    case platform::kHiveLocalMachine: return "HKLM";
    case 0x80000003u: return "HKU";
    case 0x80000005u: return "HKCC";
    default: break;
    }
    const auto found = handles_.find(handle);
    if (found == handles_.end()) return std::nullopt;
    return found->second;
}

bool RegistryModel::isHive(platform::RegistryHandle handle) const {
    // 0x80000004 lies within the range but has no name in nameOf, so it is left out.
    return handle >= 0x80000000u && handle <= 0x80000005u && handle != 0x80000004u;
}

std::string RegistryModel::joined(const std::string& base, const std::string& subKey) {
    std::string path = base;
    std::size_t start = 0;
    // Empty components vanish: "HKLM" with "\A\\B\" gives "HKLM\A\B", and an empty subKey gives
    // the base unchanged.
    while (start <= subKey.size()) {
        std::size_t end = subKey.find('\\', start);
        if (end == std::string::npos) end = subKey.size();
        if (end > start) path += "\\" + subKey.substr(start, end - start);
        start = end + 1;
    }
    return path;
}

std::string RegistryModel::folded(const std::string& text) {
    std::string result = text;
    // The unsigned cast is needed because tolower is undefined for negative values other than EOF.
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool RegistryModel::keyExists(const std::string& path) const {
    // A hive alone always exists.
    return path.find('\\') == std::string::npos || keys_.count(folded(path)) != 0;
}

bool RegistryModel::createKey(const std::string& path) {
    bool created = false;
    std::size_t slash = path.find('\\');
    while (slash != std::string::npos) {
        const std::size_t next = path.find('\\', slash + 1);
        const std::string prefix = next == std::string::npos ? path : path.substr(0, next);
        // The last turn, for the full path, decides the result: when only HKLM\A exists, creating
        // HKLM\A\B returns true. A hive alone never enters the loop and gives false.
        created = keys_.try_emplace(folded(prefix)).second;
        slash = next;
    }
    return created;
}

platform::RegistryHandle RegistryModel::openHandle(const std::string& path) {
    const platform::RegistryHandle handle = nextHandle_;
    // Numbers are not used again, so a closed handle cannot come to name another key.
    nextHandle_ += 4;
    handles_.emplace(handle, path);
    return handle;
}

bool RegistryModel::closeHandle(platform::RegistryHandle handle) { return handles_.erase(handle) != 0; }

const RegistryValue* RegistryModel::value(const std::string& keyPath, const std::string& name) const {
    const auto key = keys_.find(folded(keyPath));
    if (key == keys_.end()) return nullptr;
    const auto found = key->second.find(folded(name));
    // The pointer leads into the map: it holds until the value is removed, and setting the value
    // again changes what it points to.
    return found == key->second.end() ? nullptr : &found->second;
}

bool RegistryModel::removeValue(const std::string& keyPath, const std::string& name) {
    const auto key = keys_.find(folded(keyPath));
    return key != keys_.end() && key->second.erase(folded(name)) == 1;
}

void RegistryModel::setValue(const std::string& keyPath, const std::string& name, RegistryValue value) {
    // Makes the keys above as well; the line below alone would add just the last one.
    createKey(keyPath);
    keys_[folded(keyPath)][folded(name)] = std::move(value);
}

}  // namespace testsupport
