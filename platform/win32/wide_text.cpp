/*
 * Converts text between UTF-8, UTF-16 and Windows-1252. The code-page functions go by way of UTF-8
 * and reuse widen and narrow. Each system conversion runs twice, first to learn the length and
 * then to fill a string of that size.
 */
#include "wide_text.hpp"

#include "win32_api.hpp"

#include <climits>

#include "platform/codepage.hpp"
#include "platform/failure.hpp"

namespace platform::win32 {
namespace {

int checkedLength(std::size_t size) {
    // The conversion calls take lengths as int, so a larger size would be cut by the cast.
    if (size > static_cast<std::size_t>(INT_MAX)) throw Failure(ErrorNumber::OutOfMemory);
    return static_cast<int>(size);
}

std::wstring decode(std::string_view text, DWORD flags) {
    // The system call rejects a length of zero, so empty text is answered here.
    if (text.empty()) return {};
    const int length = checkedLength(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
    // With MB_ERR_INVALID_CHARS malformed bytes end up here, and widenAnyText relies on the empty
    // result.
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, text.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    return decode(utf8, 0);
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = checkedLength(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::wstring widenCodePage(std::string_view bytes) {
    return widen(cp1252ToUtf8(std::string(bytes)));
}

std::string narrowToCodePage(std::wstring_view wide) {
    return utf8ToCp1252(narrow(wide));
}

std::wstring widenAnyText(std::string_view text) {
    if (text.empty()) return {};
    std::wstring strict = decode(text, MB_ERR_INVALID_CHARS);
    // The text is not empty here, so an empty result means it was not UTF-8: the byte E9 alone
    // becomes é through Windows-1252, while C3 A9 becomes é as UTF-8.
    return strict.empty() ? widenCodePage(text) : strict;
}

}  // namespace platform::win32
