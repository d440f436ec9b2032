#pragma once
// Texts shown to the operator are UTF-8; texts stored in files and handed to
// the registry are in the single-byte Windows code page (Windows-1252).
#include <string>

namespace platform {

// Characters without a Windows-1252 byte become '?'.
std::string utf8ToCp1252(const std::string& utf8);
std::string cp1252ToUtf8(const std::string& bytes);

}  // namespace platform
