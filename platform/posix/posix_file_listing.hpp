#pragma once
// Folder listings with Windows-style name patterns.
#include <string>
#include <string_view>
#include <vector>

namespace platform::posixfs {

// '*' matches any run of characters, '?' one character; letters match
// regardless of case (ASCII and Latin-1 letters). A pattern ending in ".*"
// also matches names without a dot, as on Windows ("*.*" matches every name).
bool matchesPattern(std::string_view pattern, std::string_view name);

// Names in the pattern's folder matching its last component: regular files
// not hidden (no leading '.'), plus folders when asked; sorted. A missing
// folder gives an empty list. A name without '*' or '?' that matches two
// entries (differing only in case) raises the failure that names them.
std::vector<std::string> listMatching(const std::string& hostPattern, bool includeFolders);

}  // namespace platform::posixfs
