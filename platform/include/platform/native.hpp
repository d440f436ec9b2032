#pragma once
// What each backend (POSIX or Win32) makes of its own services, for the
// programs and for tests that need the real thing.
#include <memory>
#include <string>

#include "platform/files.hpp"

namespace platform {

// The backend's file system. With a non-empty driveRoot, a path that begins
// with a drive letter ("C:\...") or a backslash is taken below driveRoot,
// so tests can run the core's Windows-shaped paths on a temporary folder.
std::unique_ptr<FileSystem> makeFileSystem(const std::string& driveRoot = {});

}  // namespace platform

#include "platform/platform.hpp"

namespace platform {

// Every service of the backend, alive as long as this object.
class NativeServices {
public:
    virtual ~NativeServices() = default;
    virtual Platform& platform() = 0;
};

// programTitle: what a box without a title of its own shows.
std::unique_ptr<NativeServices> makeNativeServices(const std::string& programTitle);

}  // namespace platform
