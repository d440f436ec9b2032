#pragma once
// The user's shell folders as later Windows name them (known folders),
// asked of the system at run time: the programs themselves use the older
// calls that Windows XP has, and these tell whether both give one folder.
#include "win32_api.hpp"
#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace win32_tests {

// Empty when the system has no known folders (Windows XP) or cannot say;
// the folder is made when missing.
std::optional<std::filesystem::path> knownFolder(REFGUID id);

}  // namespace win32_tests
