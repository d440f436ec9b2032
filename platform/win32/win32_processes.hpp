#pragma once
#include "platform/processes.hpp"

namespace platform::win32 {

class Win32Processes final : public Processes {
public:
    std::int32_t syncShell(const std::string& commandLine, std::int32_t reserved) override;
    // The short form is handed back in UTF-8 like every other path the core
    // holds, so it joins the program folder's path in one command line.
    std::uint32_t getShortPathName(const std::string& longPath, std::string& buffer) override;
    // The processes of the file's name, each one's program file compared
    // with the file by identity (volume and file index), so any path to it
    // matches: a junction, a short name, another case.
    bool programRunning(const std::string& programFile) override;
};

}  // namespace platform::win32
