#pragma once
#include <cstdint>
#include <string>

#include "platform/files.hpp"

namespace renovex {

// A file counts as present when an ordinary file (not a folder, not hidden,
// not a system file) of that name, compared without case, is in its folder's
// listing.
bool fileExists(platform::FileSystem& files, const std::string& path);

// Any entry of that name counts, hidden ones included.
bool pathExists(platform::FileSystem& files, const std::string& path);

// Neither a link, a device nor a file with other names (a hard link, whose
// other name may lie outside the folder): what a run may read and write.
bool isOrdinaryFile(std::uint32_t attributes);

}  // namespace renovex
