#include "name_case.hpp"

#include "win32_api.hpp"

#include <climits>
#include <string>

namespace platform::win32 {
namespace {

// The system's own upper-case table, the one its file names are compared
// with (no linguistic casing: a Turkish user's "i" is still "I"). Windows XP
// has it through LCMapStringW; the mapping keeps the length, one code unit
// for one.
std::wstring upperCase(std::wstring_view text) {
    if (text.empty()) return {};
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring(text);
    const int length = static_cast<int>(text.size());
    std::wstring upper(text.size(), L'\0');
    // Should the system refuse, the names are compared exactly: a match then
    // is still a true one.
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), length, upper.data(), length) != length)
        return std::wstring(text);
    return upper;
}

}  // namespace

bool sameNameIgnoringCase(std::wstring_view first, std::wstring_view second) {
    if (first.size() != second.size()) return false;
    return upperCase(first) == upperCase(second);
}

}  // namespace platform::win32
