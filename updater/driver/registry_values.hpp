#pragma once
// Reading and writing one registry value as a text (modAPIFunctions).
#include <string>

#include "platform/registry.hpp"

namespace renovex {

// Every opening and creation asks for query, set, create subkey, enumerate,
// notify, create link and read control; reading asks for the same rights.
constexpr std::uint32_t kRegistryAccess = 0x2003F;
constexpr std::uint32_t kReadBufferSize = 1024;

// True when the value could be read; text then holds it (string and binary
// values as their characters, a final NUL dropped). False, with text empty,
// when the key cannot be opened or the value cannot be read. A value with
// no data bytes raises the invalid-call failure.
bool leValorRegistro(platform::Registry& registry, platform::RegistryHandle hive, const std::string& subKey,
                     const std::string& name, std::string& text);

// Writes text as a string value without terminating NUL, creating the key
// when needed. An empty text is written (and left in text) as " ". The
// registry's code: kRegSuccess, or why the key or the value was refused.
long writeRegistryText(platform::Registry& registry, platform::RegistryHandle hive, const std::string& subKey,
                       const std::string& name, std::string& text);
// The same, true on success.
bool gravaValorRegistro(platform::Registry& registry, platform::RegistryHandle hive, const std::string& subKey,
                        const std::string& name, std::string& text);

// Removes the value; true when it is gone (or was never there), false when
// the key cannot be opened for it or the registry refuses.
bool apagaValorRegistro(platform::Registry& registry, platform::RegistryHandle hive, const std::string& subKey,
                        const std::string& name);

// The number value of a text: blanks ignored anywhere, then digits with at
// most one point (always a full stop); reading stops at the first character
// that cannot continue the number; no digits give 0. A value beyond the
// double range raises the overflow failure.
double numberValue(const std::string& text);

}  // namespace renovex
