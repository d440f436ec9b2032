#pragma once
// Texts cross into the wide-character API here and nowhere else.
#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16 and back; malformed input becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// Bytes in the single-byte Windows code page (Windows-1252), as record
// files and registry data hold them, to UTF-16 and back.
std::wstring widenCodePage(std::string_view bytes);
std::string narrowToCodePage(std::wstring_view wide);

// A text that is valid UTF-8 is read as UTF-8; anything else is taken as
// Windows-1252 bytes, so a code-page text handed over by older habits still
// names the right file.
std::wstring widenAnyText(std::string_view text);

}  // namespace platform::win32
