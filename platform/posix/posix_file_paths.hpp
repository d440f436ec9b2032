#pragma once
// Windows-shaped paths, as the core forms them, turned into host paths.
#include <string>

namespace platform::posixfs {

// Backslashes become '/', a leading drive letter ("C:") is dropped. With a
// non-empty driveRoot, a path that had a drive letter or began with a
// backslash lies below driveRoot, and ".." never climbs above it (as on a
// Windows drive). A path already in host form is kept.
std::string hostPathFor(const std::string& driveRoot, const std::string& path);

// The folder part (without the final separator) and the last component.
struct SplitPath {
    std::string folder;
    std::string name;
};
SplitPath splitLast(const std::string& hostPath);

}  // namespace platform::posixfs
