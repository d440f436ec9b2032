#pragma once
// A hive as the text of a registry editor export ("Windows Registry Editor
// Version 5.00"), in UTF-8. String values hold code-page bytes: they are
// written as "text" when every byte is a printable character, otherwise as
// hex(1): with the UTF-16 units Windows keeps them in, so that any bytes,
// NULs and line feeds included, come back unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "reg_hive.hpp"

namespace platform::posix {

constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";

std::string formatRegFile(const RegHive& hive);
// Nothing when the text is not a well-formed file of that hive (keys under
// another root, key deletions, malformed values or lines).
std::optional<RegHive> parseRegFile(std::string_view text, const std::string& rootName);

}  // namespace platform::posix
