#pragma once
// The per-user settings store. Raises a Failure when a text cannot be
// saved, read or removed.
#include <optional>
#include <string>

namespace platform {

class Settings {
public:
    virtual ~Settings() = default;
    // Creates what is missing and replaces an existing value.
    virtual void save(const std::string& application, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    // The saved text; nothing when the key (or its section) is not there.
    virtual std::optional<std::string> read(const std::string& application, const std::string& section,
                                            const std::string& key) = 0;
    // Removes the key; a key that is not there is no failure.
    virtual void remove(const std::string& application, const std::string& section, const std::string& key) = 0;
};

}  // namespace platform
