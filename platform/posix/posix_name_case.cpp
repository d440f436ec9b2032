/*
 * Folds UTF-8 names into lower-case code points, one character at a time. foldedName keeps the
 * folded form of the wanted name, and matchesFoldedName folds a candidate step by step against it,
 * so a comparison builds no string. Both go through nextFolded, which keeps the two sides folded
 * by one rule.
 */
#include "posix_name_case.hpp"

namespace platform::posixfs {
namespace {

// The character at text[i], folded, and i moved past it.
char32_t nextFolded(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC0 && lead < 0xE0) length = 2;
    else if (lead >= 0xE0 && lead < 0xF0) length = 3;
    else if (lead >= 0xF0 && lead < 0xF8) length = 4;
    char32_t code = lead;
    if (length > 1 && i + length <= text.size()) {
        // The shifted mask keeps the lead byte's own bits, 0x1F for length 2: C3 89 gives 3, then
        // (3 << 6) | 9 = 0xC9, folded below to 0xE9.
        char32_t decoded = lead & (0x7Fu >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length && valid; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0u) == 0x80u;
            decoded = (decoded << 6) | (next & 0x3Fu);
        }
        if (valid) code = decoded;
        else length = 1;
    } else {
        length = 1;
    }
    i += length;
    if ((code >= U'A' && code <= U'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) code += 0x20;
    return code;
}

}  // namespace

std::u32string foldedName(std::string_view name) {
    std::u32string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) result.push_back(nextFolded(name, i));
    return result;
}

bool matchesFoldedName(std::string_view name, std::u32string_view folded) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < name.size(); ++at) {
        if (at == folded.size() || nextFolded(name, i) != folded[at]) return false;
    }
    return at == folded.size();
}

}  // namespace platform::posixfs
