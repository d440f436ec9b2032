/*
 * Stores program settings as string values under the current user's hive, one registry key for
 * each application and section. Reading and removing go through openSection(), which tells a
 * missing section from a refusing registry, while saving creates the section as needed. Text is
 * UTF-8 towards the caller and code page 1252 in the registry, and registry codes leave here as
 * Failure exceptions.
 */
#include "registry_settings.hpp"

#include "platform/codepage.hpp"
#include "platform/failure.hpp"
#include "registry_hives.hpp"

namespace platform::posix {
namespace {

constexpr std::uint32_t kAllAccess = 0xF003F;

// First guess for the buffer in read(); longer values cost a second query.
constexpr std::size_t kReadCapacity = 1024;

// Codes without a case of their own, kRegCorrupt and kRegIoFailed among them, end as
// DeviceIoError.
Failure failureFor(long code) {
    if (code == kRegAccessDenied) return Failure(ErrorNumber::PermissionDenied);
    if (code == kRegDiskFull) return Failure(ErrorNumber::DiskFull);
    return Failure(ErrorNumber::DeviceIoError);
}

// The key is only checked, not made part of the path, because it names the value inside the
// section. Checking it here gives read, remove and save the same failure before the registry is
// touched.
std::string sectionPath(const std::string& application, const std::string& section, const std::string& key) {
    if (application.empty() || section.empty() || key.empty()) throw Failure(ErrorNumber::InvalidCall);
    return "Software\\VB and VBA Program Settings\\" + application + "\\" + section;
}

// Closes the section's key on every way out.
class OpenedKey {
public:
    OpenedKey(Registry& registry, RegistryHandle key) : registry_(registry), key_(key) {}
    ~OpenedKey() { registry_.closeKey(key_); }
    // A copy would close the same handle a second time.
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    RegistryHandle get() const { return key_; }

private:
    Registry& registry_;
    RegistryHandle key_;
};

}  // namespace

// The caller owns the handle it gets and must close it; read() and remove() hand it to an
// OpenedKey at once.
std::optional<RegistryHandle> RegistrySettings::openSection(const std::string& application,
                                                            const std::string& section, const std::string& key) {
    RegistryHandle opened = 0;
    const long code = registry_.openKey(kHiveCurrentUser, sectionPath(application, section, key), kAllAccess, opened);
    if (code == kRegFileNotFound) return std::nullopt;
    if (code != kRegSuccess) throw failureFor(code);
    return opened;
}

std::optional<std::string> RegistrySettings::read(const std::string& application, const std::string& section,
                                                  const std::string& key) {
    const std::optional<RegistryHandle> opened = openSection(application, section, key);
    if (!opened) return std::nullopt;
    OpenedKey closer(registry_, *opened);
    std::vector<std::uint8_t> data(kReadCapacity);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    long code = registry_.queryValue(closer.get(), key, type, data, size);
    // The first query has put the needed length in size, so the buffer is grown to it and the
    // query repeated once. If the value no longer fits even then, the code falls through to the
    // throw below.
    if (code == kRegMoreData) {
        data.resize(size);
        code = registry_.queryValue(closer.get(), key, type, data, size);
    }
    if (code == kRegFileNotFound) return std::nullopt;
    if (code != kRegSuccess) throw failureFor(code);
    // Only the first size bytes belong to the value: a 3-byte text still sits in a 1024-byte
    // buffer.
    std::string bytes(data.begin(), data.begin() + size);
    // A terminator stored with the text is no part of it.
    if (const std::size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
    return cp1252ToUtf8(bytes);
}

void RegistrySettings::remove(const std::string& application, const std::string& section, const std::string& key) {
    const std::optional<RegistryHandle> opened = openSection(application, section, key);
    if (!opened) return;
    OpenedKey closer(registry_, *opened);
    const long code = registry_.deleteValue(closer.get(), key);
    // A value that is already gone counts as removed, just like a missing section above.
    if (code != kRegSuccess && code != kRegFileNotFound) throw failureFor(code);
}

void RegistrySettings::save(const std::string& application, const std::string& section, const std::string& key,
                            const std::string& value) {
    const std::string path = sectionPath(application, section, key);
    RegistryHandle opened = 0;
    std::uint32_t disposition = 0;
    if (long code = registry_.createKey(kHiveCurrentUser, path, "", 0, kAllAccess, false, opened, disposition);
        code != kRegSuccess) {
        throw failureFor(code);
    }
    const std::string bytes = utf8ToCp1252(value);
    // The bytes go in without an added terminator; read() copes with text stored either way.
    long code = registry_.setValue(opened, key, kRegString, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Closed before the code is examined, so a refused write does not leave the key open when the
    // throw follows.
    registry_.closeKey(opened);
    if (code != kRegSuccess) throw failureFor(code);
}

}  // namespace platform::posix
