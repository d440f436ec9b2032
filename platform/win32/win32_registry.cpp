/*
 * Lets the core reach the registry through small numbers while the system's key pointers stay in a
 * map here. Opening or creating a key stores its owner under a fresh number; the calls that follow
 * turn the number back into the key, and an unknown one gives kRegInvalidHandle before the system
 * is asked. Names are widened on the way in, and string data are converted between code-page bytes
 * and UTF-16 in both directions. Failures come back as registry result codes.
 */
#include "win32_registry.hpp"

#include <algorithm>
#include <cstring>

#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// Values of these types go through the code-page conversion on reading and writing; the others
// pass byte for byte.
bool holdsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The value's raw stored bytes, read again while it grows under us.
long readRaw(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& raw) {
    DWORD size = 0;
    long result = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        // On ERROR_MORE_DATA the system has put the size now needed into size, so the next round
        // allocates enough. A value that shrank between the calls is cut to its real length below.
        raw.assign(size, 0);
        result = RegQueryValueExW(key, name.c_str(), nullptr, &type, raw.data(), &size);
        if (result == ERROR_SUCCESS) {
            raw.resize(size);
            return result;
        }
        if (result != ERROR_MORE_DATA) break;
    }
    return result;
}

}  // namespace

// The pointer is borrowed: for an opened key it stays owned by the map and is good until closeKey.
HKEY Win32Registry::resolve(RegistryHandle handle) const {
    switch (handle) {
    case 0x80000000u: return HKEY_CLASSES_ROOT;
    case kHiveCurrentUser: return HKEY_CURRENT_USER;
    case kHiveLocalMachine: return HKEY_LOCAL_MACHINE;
    case 0x80000003u: return HKEY_USERS;
    case 0x80000005u: return HKEY_CURRENT_CONFIG;
    default: break;
    }
    auto found = open_.find(handle);
    return found == open_.end() ? nullptr : found->second.get();
}

// Handles run 0x100, 0x104, 0x108 and so on. Closing does not turn the counter back, so a handle
// just closed does not come to name the next key opened.
RegistryHandle Win32Registry::keep(UniqueKey key) {
    const RegistryHandle handle = next_;
    next_ += 4;
    open_.emplace(handle, std::move(key));
    return handle;
}

long Win32Registry::openKey(RegistryHandle hive, const std::string& subKey, std::uint32_t access,
                            RegistryHandle& key) {
    // Zero is below the first handle given out, so after a failure the caller holds a number that
    // resolves to nothing.
    key = 0;
    HKEY parent = resolve(hive);
    if (!parent) return kRegInvalidHandle;
    HKEY opened = nullptr;
    const long result = RegOpenKeyExW(parent, widen(subKey).c_str(), 0, access, &opened);
    if (result == ERROR_SUCCESS) key = keep(UniqueKey(opened));
    return result;
}

long Win32Registry::createKey(RegistryHandle hive, const std::string& subKey, const std::string& keyClass,
                              std::uint32_t options, std::uint32_t access, bool inheritHandle, RegistryHandle& key,
                              std::uint32_t& disposition) {
    key = 0;
    HKEY parent = resolve(hive);
    if (!parent) return kRegInvalidHandle;
    std::wstring wideClass = widen(keyClass);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, inheritHandle ? TRUE : FALSE};
    HKEY created = nullptr;
    DWORD how = 0;
    const long result = RegCreateKeyExW(parent, widen(subKey).c_str(), 0, wideClass.data(), options, access,
                                        &security, &created, &how);
    // Both outputs depend on success: after a failure key is 0 and disposition keeps what the
    // caller had in it.
    if (result == ERROR_SUCCESS) {
        key = keep(UniqueKey(created));
        disposition = how;
    }
    return result;
}

long Win32Registry::queryValue(RegistryHandle key, const std::string& name, std::uint32_t& type,
                               std::vector<std::uint8_t>& data, std::uint32_t& size) {
    HKEY opened = resolve(key);
    if (!opened) return kRegInvalidHandle;
    DWORD storedType = 0;
    std::vector<BYTE> raw;
    const long result = readRaw(opened, widen(name), storedType, raw);
    if (result != ERROR_SUCCESS) return result;

    std::vector<std::uint8_t> value;
    if (holdsText(storedType)) {
        // One code-page byte per stored UTF-16 unit, as the ANSI call gives.
        std::wstring wide(raw.size() / sizeof(wchar_t), L'\0');
        std::memcpy(wide.data(), raw.data(), wide.size() * sizeof(wchar_t));
        const std::string bytes = narrowToCodePage(wide);
        value.assign(bytes.begin(), bytes.end());
    } else {
        value.assign(raw.begin(), raw.end());
    }
    // Type and size are set before the room is checked, so a caller told kRegMoreData knows what
    // to allocate. A stored "abc" with its terminator is 8 raw bytes and 4 converted ones; a
    // 3-byte buffer gets size 4 and is left untouched.
    type = storedType;
    size = static_cast<std::uint32_t>(value.size());
    if (value.size() > data.size()) return kRegMoreData;
    std::copy(value.begin(), value.end(), data.begin());
    return kRegSuccess;
}

long Win32Registry::setValue(RegistryHandle key, const std::string& name, std::uint32_t type,
                             const std::vector<std::uint8_t>& data) {
    HKEY opened = resolve(key);
    if (!opened) return kRegInvalidHandle;
    const std::wstring wideName = widen(name);
    if (holdsText(type)) {
        // Exactly the characters handed over. RegSetValueExW adds a terminator
        // of its own when the unit after the counted data is a NUL; a
        // non-NUL unit there keeps the data length as given.
        std::wstring wide = widenCodePage(std::string(data.begin(), data.end()));
        // Counted before the extra unit goes on, so that unit is not stored: three characters give
        // 6 bytes.
        const auto length = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
        wide.push_back(L'\x1');
        return RegSetValueExW(opened, wideName.c_str(), 0, type, reinterpret_cast<const BYTE*>(wide.data()), length);
    }
    return RegSetValueExW(opened, wideName.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

long Win32Registry::deleteValue(RegistryHandle key, const std::string& name) {
    HKEY opened = resolve(key);
    if (!opened) return kRegInvalidHandle;
    return RegDeleteValueW(opened, widen(name).c_str());
}

long Win32Registry::closeKey(RegistryHandle key) {
    // The map is searched directly, not through resolve, so the number of a predefined hive is
    // refused here.
    auto found = open_.find(key);
    if (found == open_.end()) return kRegInvalidHandle;
    // Released first, so that the close result can be returned and the owner does not close the
    // key a second time. The entry goes even when the close fails.
    const long result = RegCloseKey(found->second.release());
    open_.erase(found);
    return result;
}

}  // namespace platform::win32
