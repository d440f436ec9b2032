/*
 * Keeps the keys of one hive in a single flat map whose index is the case-folded path, while each
 * entry remembers the spelling it was first given. Every lookup folds its path, and its value name
 * if it has one, before touching a map, so a new accessor must do the same or it will miss
 * entries. create() has to run before setValue(), whereas lookups and removals accept missing
 * keys.
 */
#include "reg_hive.hpp"

#include <utility>

namespace platform::posix {

// Works on bytes and never changes the length. "É" is C3 89 and becomes C3 A9, "é"; other
// multi-byte letters pass through as they are.
std::string foldCase(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte + 32);
        } else if (byte == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (but U+00D7, the multiplication sign) are the
            // capitals of U+00E0..U+00FE.
            auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            // Steps over the second byte, which has been dealt with as part of this pair.
            ++i;
        }
    }
    return out;
}

// The empty path is the hive itself, so contains() and setValue() work on the root without a
// create().
RegHive::RegHive(std::string rootName) : rootName_(std::move(rootName)) { keys_[Path{}] = Key{}; }

RegHive::Path RegHive::splitPath(std::string_view subKey) {
    Path parts;
    while (!subKey.empty()) {
        std::size_t slash = subKey.find('\\');
        std::string_view part = subKey.substr(0, slash);
        if (!part.empty()) parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        // Leading and doubled backslashes yield empty parts, which are skipped: "\A\\B" gives
        // {"A", "B"}.
        subKey.remove_prefix(slash + 1);
    }
    return parts;
}

RegHive::Path RegHive::join(const Path& base, const Path& more) {
    Path joined = base;
    joined.insert(joined.end(), more.begin(), more.end());
    return joined;
}

RegHive::Path RegHive::folded(const Path& path) {
    Path out;
    out.reserve(path.size());
    for (const std::string& part : path) out.push_back(foldCase(part));
    return out;
}

bool RegHive::contains(const Path& path) const { return keys_.contains(folded(path)); }

bool RegHive::create(const Path& path) {
    bool created = false;
    Path prefix;
    for (const std::string& part : path) {
        prefix.push_back(part);
        // An existing key is left untouched, so its values and first spelling survive. Creating
        // A\B where only A exists adds one entry and returns true.
        auto [where, isNew] = keys_.try_emplace(folded(prefix));
        if (isNew) {
            where->second.path = prefix;
            created = true;
        }
    }
    return created;
}

const RegValue* RegHive::value(const Path& path, std::string_view name) const {
    auto key = keys_.find(folded(path));
    if (key == keys_.end()) return nullptr;
    auto found = key->second.values.find(foldCase(name));
    return found == key->second.values.end() ? nullptr : &found->second.value;
}

void RegHive::setValue(const Path& path, std::string_view name, RegValue value) {
    // at() throws std::out_of_range when the key was never created.
    Key& key = keys_.at(folded(path));
    auto [where, isNew] = key.values.try_emplace(foldCase(name));
    if (isNew) where->second.name = std::string(name);
    where->second.value = std::move(value);
}

bool RegHive::removeValue(const Path& path, std::string_view name) {
    auto key = keys_.find(folded(path));
    if (key == keys_.end()) return false;
    return key->second.values.erase(foldCase(name)) == 1;
}

}  // namespace platform::posix
