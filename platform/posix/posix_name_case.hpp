#pragma once
// Names compared as Windows compares them: without regard to case.
#include <string>
#include <string_view>

namespace platform::posixfs {

// The name's characters with their letters in lower case: ASCII letters and
// the accented letters of Latin-1 (À to Þ, but ×), read from UTF-8. A byte
// that begins no valid UTF-8 sequence stands for its Latin-1 character, so a
// name written in Latin-1 compares equal to the same name in UTF-8.
std::u32string foldedName(std::string_view name);

// Whether name, folded, is folded (the result of foldedName); stops at the
// first character that differs, as a folder of many names needs.
bool matchesFoldedName(std::string_view name, std::u32string_view folded);

}  // namespace platform::posixfs
