#pragma once
// The per-user settings where the store's program reads them on Windows:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>,
// a string value named after the key, in code-page bytes.
#include "platform/registry.hpp"
#include "platform/settings.hpp"

namespace platform::posix {

class RegistrySettings : public Settings {
public:
    explicit RegistrySettings(Registry& registry) : registry_(registry) {}

    // An empty application, section or key: Failure 5. A registry that
    // refuses: Failure 70 (no access), 61 (disk full) or 57 (other).
    void save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;
    // Nothing when the section or the key is missing; the same failures as
    // saving when the registry refuses.
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    void remove(const std::string& application, const std::string& section, const std::string& key) override;

private:
    // The section's key opened with all rights; nothing when it is missing.
    std::optional<RegistryHandle> openSection(const std::string& application, const std::string& section,
                                              const std::string& key);
    Registry& registry_;
};

}  // namespace platform::posix
