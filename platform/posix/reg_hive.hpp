#pragma once
// One registry hive in memory: keys named by their path below the hive,
// values by name, both compared without regard to case as Windows does.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct RegValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

struct NamedValue {
    std::string name;  // as first written
    RegValue value;
    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

// Case folding for names: ASCII and the Latin-1 letters (UTF-8).
std::string foldCase(std::string_view name);

class RegHive {
public:
    using Path = std::vector<std::string>;

    struct Key {
        Path path;  // as first written
        std::map<std::string, NamedValue> values;  // by folded name
        friend bool operator==(const Key&, const Key&) = default;
    };

    explicit RegHive(std::string rootName);

    const std::string& rootName() const { return rootName_; }
    // Components of a subkey text; empty components (doubled or outer
    // backslashes) are dropped.
    static Path splitPath(std::string_view subKey);
    static Path join(const Path& base, const Path& more);

    bool contains(const Path& path) const;
    // Creates the key and any missing key above it; true when one was new.
    bool create(const Path& path);
    // Nothing when the key or the value is missing.
    const RegValue* value(const Path& path, std::string_view name) const;
    // The key must exist. An existing value keeps the case of its name.
    void setValue(const Path& path, std::string_view name, RegValue value);
    // False when the key or the value is missing.
    bool removeValue(const Path& path, std::string_view name);

    // Keys in depth-first order of their folded paths, the hive itself first.
    const std::map<Path, Key>& keys() const { return keys_; }

    friend bool operator==(const RegHive&, const RegHive&) = default;

private:
    static Path folded(const Path& path);

    std::string rootName_;
    std::map<Path, Key> keys_;  // by folded path
};

}  // namespace platform::posix
