#pragma once
#include <cstdint>
#include <string>

namespace platform {

class Processes {
public:
    virtual ~Processes() = default;
    // Starts the command line (program and arguments split the way Windows
    // programs split theirs; no shell) and waits without limit for its end.
    // Returns -1 when it ended with exit code 0, 0 when it ended otherwise.
    // Raises a Failure when the program cannot be started.
    virtual std::int32_t syncShell(const std::string& commandLine, std::int32_t reserved) = 0;
    // The short form of an existing path, written into buffer (whose size is
    // its capacity) followed by a NUL. Returns the length written without the
    // NUL, the size needed when the buffer is too small, or 0 on failure.
    virtual std::uint32_t getShortPathName(const std::string& longPath, std::string& buffer) = 0;
    // Whether a running process was started from this program file. A
    // process of the file's name whose program file cannot be read counts
    // too: it may be this one. Raises a Failure when the processes cannot be
    // listed.
    virtual bool programRunning(const std::string& programFile) = 0;
};

}  // namespace platform
