/*
 * Serves registry calls from hives kept in files. A call first turns its handle into a hive, a
 * path and a set of rights through resolve, which also reports a hive whose status is bad, and
 * then works on the hive in memory. A change is saved before the call reports success, and a copy
 * taken beforehand is put back when saving fails, so memory and file stay in step. Opened keys
 * live in a table under their handle until closeKey removes them.
 */
#include "file_registry.hpp"

#include <algorithm>
#include <utility>

namespace platform::posix {
namespace {

constexpr std::uint32_t kQueryValue = 0x0001;
constexpr std::uint32_t kSetValue = 0x0002;
constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kAllRights = kQueryValue | kSetValue | kCreateSubKey;

constexpr std::uint32_t kCreatedNewKey = 1;
constexpr std::uint32_t kOpenedExistingKey = 2;

// A name is one line of its hive's file: one with a line end could be
// written but never read back, and the whole hive would be lost with it.
bool fitsTheFile(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

// Keeps the three rights checked here and maps the generic bits onto them; other bits are dropped.
// For example 0x20019 gives 0x0001, and kGenericRead | kGenericWrite gives 0x0007.
std::uint32_t rightsOf(std::uint32_t access) {
    std::uint32_t rights = access & kAllRights;
    if ((access & kGenericAll) != 0) rights |= kAllRights;
    if ((access & kGenericRead) != 0) rights |= kQueryValue;
    if ((access & kGenericWrite) != 0) rights |= kSetValue | kCreateSubKey;
    return rights;
}

}  // namespace

long FileRegistry::resolve(RegistryHandle handle, OpenKey& found) {
    if (handle == kHiveLocalMachine || handle == kHiveCurrentUser) {
        // The status must be good before a caller dereferences hives_.hive(), which is why both
        // branches ask for it.
        long status = hives_.status(handle);
        if (status != kRegSuccess) return status;
        found = OpenKey{handle, {}, kAllRights};
        return kRegSuccess;
    }
    auto open = open_.find(handle);
    if (open == open_.end()) return kRegInvalidHandle;
    long status = hives_.status(open->second.hive);
    if (status != kRegSuccess) return status;
    found = open->second;
    return kRegSuccess;
}

RegistryHandle FileRegistry::remember(OpenKey key) {
    // Numbers run 0x100, 0x104, 0x108 and closing does not give one back, so a stale handle fails
    // instead of reaching a newer key.
    RegistryHandle handle = nextHandle_;
    nextHandle_ += 4;
    open_.emplace(handle, std::move(key));
    return handle;
}

long FileRegistry::openKey(RegistryHandle hive, const std::string& subKey, std::uint32_t access,
                           RegistryHandle& key) {
    OpenKey base;
    if (long status = resolve(hive, base); status != kRegSuccess) return status;
    RegHive::Path path = RegHive::join(base.path, RegHive::splitPath(subKey));
    if (!hives_.hive(base.hive)->contains(path)) return kRegFileNotFound;
    // The new rights come from the access asked for, not from those of the base handle.
    key = remember(OpenKey{base.hive, std::move(path), rightsOf(access)});
    return kRegSuccess;
}

long FileRegistry::createKey(RegistryHandle hive, const std::string& subKey, const std::string& /*keyClass*/,
                             std::uint32_t /*options*/, std::uint32_t access, bool /*inheritHandle*/,
                             RegistryHandle& key, std::uint32_t& disposition) {
    OpenKey base;
    if (long status = resolve(hive, base); status != kRegSuccess) return status;
    if (!fitsTheFile(subKey)) return kRegInvalidParameter;
    RegHive& kept = *hives_.hive(base.hive);
    RegHive::Path path = RegHive::join(base.path, RegHive::splitPath(subKey));
    // An existing key is just opened: that needs no create right and writes nothing to the file.
    if (kept.contains(path)) {
        disposition = kOpenedExistingKey;
    } else {
        if ((base.access & kCreateSubKey) == 0) return kRegAccessDenied;
        // The copy has to be taken before the change; it is the way back when the save fails.
        RegHive before = kept;
        kept.create(path);
        if (long saved = hives_.save(base.hive); saved != kRegSuccess) {
            kept = std::move(before);
            return saved;
        }
        disposition = kCreatedNewKey;
    }
    // A failed save has returned by now, so it leaves no handle behind.
    key = remember(OpenKey{base.hive, std::move(path), rightsOf(access)});
    return kRegSuccess;
}

long FileRegistry::queryValue(RegistryHandle key, const std::string& name, std::uint32_t& type,
                              std::vector<std::uint8_t>& data, std::uint32_t& size) {
    OpenKey open;
    if (long status = resolve(key, open); status != kRegSuccess) return status;
    if ((open.access & kQueryValue) == 0) return kRegAccessDenied;
    const RegValue* value = hives_.hive(open.hive)->value(open.path, name);
    if (value == nullptr) return kRegFileNotFound;
    // Type and size are set before the capacity check, so a caller can learn the size it needs: a
    // 10-byte value and a 4-byte buffer give size 10 and kRegMoreData, with data untouched. On
    // success data keeps its own length, and size tells how much of it counts.
    type = value->type;
    size = static_cast<std::uint32_t>(value->data.size());
    if (value->data.size() > data.size()) return kRegMoreData;
    std::copy(value->data.begin(), value->data.end(), data.begin());
    return kRegSuccess;
}

long FileRegistry::setValue(RegistryHandle key, const std::string& name, std::uint32_t type,
                            const std::vector<std::uint8_t>& data) {
    OpenKey open;
    if (long status = resolve(key, open); status != kRegSuccess) return status;
    if ((open.access & kSetValue) == 0) return kRegAccessDenied;
    if (!fitsTheFile(name)) return kRegInvalidParameter;
    RegHive& kept = *hives_.hive(open.hive);
    RegHive before = kept;
    kept.setValue(open.path, name, RegValue{type, data});
    if (long saved = hives_.save(open.hive); saved != kRegSuccess) {
        kept = std::move(before);
        return saved;
    }
    return kRegSuccess;
}

long FileRegistry::deleteValue(RegistryHandle key, const std::string& name) {
    OpenKey open;
    if (long status = resolve(key, open); status != kRegSuccess) return status;
    if ((open.access & kSetValue) == 0) return kRegAccessDenied;
    RegHive& kept = *hives_.hive(open.hive);
    RegHive before = kept;
    // A missing value returns before the save, so the file is left alone.
    if (!kept.removeValue(open.path, name)) return kRegFileNotFound;
    if (long saved = hives_.save(open.hive); saved != kRegSuccess) {
        kept = std::move(before);
        return saved;
    }
    return kRegSuccess;
}

long FileRegistry::closeKey(RegistryHandle key) {
    // The predefined hives are not in open_; closing one succeeds and leaves it usable.
    if (key == kHiveLocalMachine || key == kHiveCurrentUser) return kRegSuccess;
    return open_.erase(key) == 1 ? kRegSuccess : kRegInvalidHandle;
}

}  // namespace platform::posix
