#pragma once
// The per-user settings store. Raises a Failure when the text cannot be saved.
#include <string>

namespace platform {

class Settings {
public:
    virtual ~Settings() = default;
    // Creates what is missing and replaces an existing value.
    virtual void save(const std::string& application, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
};

}  // namespace platform
