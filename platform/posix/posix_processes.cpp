#include "posix_processes.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "command_line.hpp"
#include "posix_file_paths.hpp"
#include "posix_name_resolution.hpp"
#include "platform/failure.hpp"

extern char** environ;

namespace platform::posix {

namespace {

bool hasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

int waitForEnd(pid_t child) {
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, 0) == child) return status;
        if (errno != EINTR) throw Failure(ErrorNumber::DeviceIoError);
    }
}

}  // namespace

PosixProcesses::PosixProcesses(std::string driveRoot) : driveRoot_(std::move(driveRoot)) {}

std::int32_t PosixProcesses::syncShell(const std::string& commandLine, std::int32_t /*reserved*/) {
    // A NUL would cut the line short without a word: refuse it instead.
    if (hasNul(commandLine)) throw Failure(ErrorNumber::InvalidCall);
    std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.front().empty()) throw Failure(ErrorNumber::FileNotFound);
    arguments.front() = posixfs::hostPathFor(driveRoot_, arguments.front());

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        throw Failure(ErrorNumber::FileNotFound);
    int status = waitForEnd(child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? -1 : 0;
}

std::uint32_t PosixProcesses::getShortPathName(const std::string& longPath, std::string& buffer) {
    if (longPath.empty() || hasNul(longPath)) return 0;
    const std::string written = posixfs::hostPathFor(driveRoot_, longPath);
    std::string found;
    try {
        found = posixfs::resolvedHostPath(written);
    } catch (const Failure&) {
        return 0;  // two spellings of one name: no path is the one meant
    }
    struct stat info {};
    if (stat(found.c_str(), &info) != 0) return 0;
    // Spelled as on the disk, the path reaches the program started with it.
    const std::string& shortForm = found == written ? longPath : found;
    const std::size_t needed = shortForm.size() + 1;
    if (buffer.size() < needed) return static_cast<std::uint32_t>(needed);
    std::copy(shortForm.begin(), shortForm.end(), buffer.begin());
    buffer[shortForm.size()] = '\0';
    return static_cast<std::uint32_t>(shortForm.size());
}

}  // namespace platform::posix
