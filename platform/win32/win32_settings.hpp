#pragma once
// Per-user settings where the store's program reads them: the registry key
// HKCU\Software\VB and VBA Program Settings\<application>\<section>, one
// string value per key.
#include <optional>
#include <string>

#include "platform/settings.hpp"
#include "win32_api.hpp"

namespace platform::win32 {

inline constexpr wchar_t kSettingsRoot[] = L"Software\\VB and VBA Program Settings";

class Win32Settings final : public Settings {
public:
    // root: HKEY_CURRENT_USER, or the operator's hive (kept open by its owner).
    explicit Win32Settings(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
    void save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    void remove(const std::string& application, const std::string& section, const std::string& key) override;

private:
    HKEY root_;
};

}  // namespace platform::win32
