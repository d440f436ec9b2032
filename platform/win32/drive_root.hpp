#pragma once
// Where the core's Windows-shaped paths land: as given, or below a test's
// temporary folder standing in for the drive.
#include <string>

namespace platform::win32 {

class DriveRoot {
public:
    explicit DriveRoot(std::string root = {});
    // A path that begins with a drive letter ("C:\...", "C:") or a backslash
    // is placed below the root when there is one.
    std::wstring nativePath(const std::string& path) const;

private:
    std::wstring root_;
};

}  // namespace platform::win32
