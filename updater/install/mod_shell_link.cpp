/*
 * Two platform tests decide whether links go through the shell, and two text helpers clean names
 * and paths; none keeps state.
 */
#include "install/mod_shell_link.hpp"

#include <algorithm>
#include <cstdint>

namespace renovex {

bool IsShellPlatform(platform::Shell& shell) {
    return (static_cast<std::uint32_t>(shell.getWinPlatform()) & 2u) != 0;
}

bool UseShellLinks(platform::Shell& shell) {
    if (IsShellPlatform(shell)) return true;
    // Only the low 16 bits count: 0x10000 gives false.
    return (static_cast<std::uint32_t>(shell.fNTWithShell()) & 0xFFFFu) != 0;
}

std::string TrimQuotes(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // Empty or all-space text ends here, so the search for the last character below must succeed.
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    std::string trimmed = text.substr(first, last - first + 1);
    // A lone quote is not a pair: it stays.
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
        return trimmed.substr(1, trimmed.size() - 2);
    return trimmed;
}

std::string QuotesToApostrophes(const std::string& text) {
    std::string result = text;
    std::replace(result.begin(), result.end(), '"', '\'');
    return result;
}

}  // namespace renovex
