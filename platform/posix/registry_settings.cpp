#include "registry_settings.hpp"

#include "platform/codepage.hpp"
#include "platform/failure.hpp"
#include "registry_hives.hpp"

namespace platform::posix {
namespace {

constexpr std::uint32_t kAllAccess = 0xF003F;

Failure failureFor(long code) {
    if (code == kRegAccessDenied) return Failure(ErrorNumber::PermissionDenied);
    if (code == kRegDiskFull) return Failure(ErrorNumber::DiskFull);
    return Failure(ErrorNumber::DeviceIoError);
}

}  // namespace

void RegistrySettings::save(const std::string& application, const std::string& section, const std::string& key,
                            const std::string& value) {
    if (application.empty() || section.empty() || key.empty()) throw Failure(ErrorNumber::InvalidCall);
    const std::string path = "Software\\VB and VBA Program Settings\\" + application + "\\" + section;
    RegistryHandle opened = 0;
    std::uint32_t disposition = 0;
    if (long code = registry_.createKey(kHiveCurrentUser, path, "", 0, kAllAccess, false, opened, disposition);
        code != kRegSuccess) {
        throw failureFor(code);
    }
    const std::string bytes = utf8ToCp1252(value);
    long code = registry_.setValue(opened, key, kRegString, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    registry_.closeKey(opened);
    if (code != kRegSuccess) throw failureFor(code);
}

}  // namespace platform::posix
