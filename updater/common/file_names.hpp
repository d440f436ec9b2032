#pragma once
#include <string>

#include "platform/files.hpp"

namespace renovex {

// A file counts as present when an ordinary file (not a folder, not hidden,
// not a system file) of that name, compared without case, is in its folder's
// listing.
bool fileExists(platform::FileSystem& files, const std::string& path);

// Any entry of that name counts, hidden ones included.
bool pathExists(platform::FileSystem& files, const std::string& path);

}  // namespace renovex
