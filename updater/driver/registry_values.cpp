/*
 * Reads, writes and deletes single registry values as UTF-8 text, converting to and from code page
 * 1252 at the registry's edge. Each operation opens its own key, hands it to a KeyCloser and
 * reports refusals by its result; exceptions are kept for an impossible data size and for numeric
 * overflow. numberValue stands apart and turns a text into a double without touching the registry.
 */
#include "driver/registry_values.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/failure.hpp"

namespace renovex {

using platform::RegistryHandle;

namespace {

// Closes the key on every way out, the failed opening included.
class KeyCloser {
public:
    KeyCloser(platform::Registry& registry, RegistryHandle& key) : registry_(registry), key_(key) {}
    ~KeyCloser() { registry_.closeKey(key_); }
    // A copy would close the same key a second time.
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    platform::Registry& registry_;
    // A reference, because the closer is built before openKey or createKey fills the handle in; a
    // copy would stay 0 and the real key would remain open.
    RegistryHandle& key_;
};

std::string hexDigitsOf(unsigned char code) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%X", code);
    return digits;
}

}  // namespace

bool leValorRegistro(platform::Registry& registry, RegistryHandle hive, const std::string& subKey,
                     const std::string& name, std::string& text) {
    RegistryHandle key = 0;
    KeyCloser closer(registry, key);
    if (registry.openKey(hive, subKey, kRegistryAccess, key) != platform::kRegSuccess) {
        text.clear();
        return false;
    }
    std::vector<std::uint8_t> buffer(kReadBufferSize, 0);
    std::uint32_t type = 0;
    std::uint32_t size = kReadBufferSize;
    if (registry.queryValue(key, name, type, buffer, size) != platform::kRegSuccess) {
        text.clear();
        return false;
    }
    // Both bounds protect the next line: a size of 0 would wrap the index size - 1, and one above
    // the buffer would read past its end.
    if (size == 0 || size > buffer.size()) throw platform::Failure(platform::ErrorNumber::InvalidCall);
    // Drops one final NUL at most: the bytes 'A', 'B', 0 keep 2 characters, and 'A', 'B' without a
    // NUL also keep 2.
    std::size_t kept = buffer[size - 1] == 0 ? size - 1 : size;
    std::string characters(reinterpret_cast<const char*>(buffer.data()), kept);
    if (type == platform::kRegString || type == platform::kRegBinary) {
        text = platform::cp1252ToUtf8(characters);
    } else if (type == platform::kRegDword) {
        for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
            text += hexDigitsOf(static_cast<unsigned char>(*it));
        }
        // Left as the hexadecimal text it denotes.
        text = "&h" + text;
    }
    return true;
}

long writeRegistryText(platform::Registry& registry, RegistryHandle hive, const std::string& subKey,
                       const std::string& name, std::string& text) {
    RegistryHandle key = 0;
    KeyCloser closer(registry, key);
    // Any failed opening leads to an attempt at creation, not just a missing key, so the code the
    // caller gets is then createKey's and not openKey's.
    if (registry.openKey(hive, subKey, kRegistryAccess, key) != platform::kRegSuccess) {
        std::uint32_t disposition = 0;
        const long created = registry.createKey(hive, subKey, "1", 0, kRegistryAccess, true, key, disposition);
        if (created != platform::kRegSuccess) return created;
    }
    if (text.empty()) text = " ";
    std::string bytes = platform::utf8ToCp1252(text);
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return registry.setValue(key, name, platform::kRegString, data);
}

bool gravaValorRegistro(platform::Registry& registry, RegistryHandle hive, const std::string& subKey,
                        const std::string& name, std::string& text) {
    return writeRegistryText(registry, hive, subKey, name, text) == platform::kRegSuccess;
}

bool apagaValorRegistro(platform::Registry& registry, RegistryHandle hive, const std::string& subKey,
                        const std::string& name) {
    RegistryHandle key = 0;
    KeyCloser closer(registry, key);
    const long opened = registry.openKey(hive, subKey, kRegistryAccess, key);
    if (opened == platform::kRegFileNotFound) return true;
    if (opened != platform::kRegSuccess) return false;
    const long deleted = registry.deleteValue(key, name);
    return deleted == platform::kRegSuccess || deleted == platform::kRegFileNotFound;
}

// Copies the acceptable characters into number and lets strtod convert them. For "1 2.5d+3x" it
// collects "12.5e+3", stops at the x and returns 12500.
double numberValue(const std::string& text) {
    std::string number;
    bool seenPoint = false;
    bool seenDigit = false;
    bool inExponent = false;
    bool exponentDigits = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (c >= '0' && c <= '9') {
            number += c;
            (inExponent ? exponentDigits : seenDigit) = true;
        } else if (c == '.' && !seenPoint && !inExponent) {
            number += c;
            seenPoint = true;
        } else if ((c == '+' || c == '-') && number.empty()) {
            // A sign is taken only before anything else has been collected, or directly after the
            // exponent mark; elsewhere it ends the number, so "5-3" gives 5.
            number += c;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !inExponent) {
            // The letter d marks an exponent too, but strtod does not know it, so each mark is
            // stored as e.
            number += 'e';
            inExponent = true;
        } else if ((c == '+' || c == '-') && inExponent && number.back() == 'e') {
            number += c;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0;
    // An exponent mark without digits is cut off together with its sign: "12e+" becomes "12".
    if (inExponent && !exponentDigits) number.erase(number.find('e'));
    // strtod leaves errno alone on success, so an old ERANGE would otherwise be taken for its own.
    errno = 0;
    double value = std::strtod(number.c_str(), nullptr);
    // ERANGE may also mean a value too small to represent; the isinf test throws for "1e400" but
    // lets "1e-400" through.
    if (errno == ERANGE && std::isinf(value)) throw platform::Failure(platform::ErrorNumber::Overflow);
    return value;
}

}  // namespace renovex
