#pragma once
// Names compared as Windows compares file names: code unit by code unit,
// each letter taken in its upper case, whatever the user's language.
#include <string_view>

namespace platform::win32 {

bool sameNameIgnoringCase(std::wstring_view first, std::wstring_view second);

}  // namespace platform::win32
