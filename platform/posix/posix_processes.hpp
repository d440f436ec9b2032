#pragma once
// Starting a program and waiting for it, and short path names, on POSIX.
#include <cstdint>
#include <string>

#include "platform/processes.hpp"

namespace platform::posix {

class PosixProcesses final : public Processes {
public:
    // driveRoot: as for the file system, where paths that begin with a drive
    // letter or a backslash are taken (empty: the real root).
    explicit PosixProcesses(std::string driveRoot = {});

    // Splits the line as a Windows program would and starts the program
    // directly: no shell ever sees the line.
    std::int32_t syncShell(const std::string& commandLine, std::int32_t reserved) override;
    // There are no short names here: an existing path is its own short form.
    // A path whose names exist only in another case (found as the file
    // system finds them) gives the host path spelled as on the disk.
    std::uint32_t getShortPathName(const std::string& longPath, std::string& buffer) override;
    // Every process's program file (/proc/PID/exe) compared with the file
    // by identity, so any path to it matches.
    bool programRunning(const std::string& programFile) override;

private:
    std::string driveRoot_;
};

}  // namespace platform::posix
