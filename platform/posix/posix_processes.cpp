#include "posix_processes.hpp"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <string_view>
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

namespace {

// The name the kernel keeps for a process: its program file's, cut to 15 bytes.
std::string commandNameOf(const std::string& process) {
    std::ifstream comm(process + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

bool PosixProcesses::programRunning(const std::string& programFile) {
    const std::string hostFile = posixfs::resolvedHostPath(posixfs::hostPathFor(driveRoot_, programFile));
    struct stat file {};
    if (::stat(hostFile.c_str(), &file) != 0) return false;  // no program file: nothing runs from it
    const std::string programName = hostFile.substr(hostFile.find_last_of('/') + 1).substr(0, 15);
    const std::unique_ptr<DIR, int (*)(DIR*)> processes(::opendir("/proc"), ::closedir);
    if (!processes) throw Failure(ErrorNumber::PathNotFound);
    while (const dirent* entry = ::readdir(processes.get())) {
        const std::string_view name = entry->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        struct stat running {};
        const std::string process = "/proc/" + std::string(name);
        if (::stat((process + "/exe").c_str(), &running) == 0) {
            if (running.st_dev == file.st_dev && running.st_ino == file.st_ino) return true;
            continue;
        }
        // Another user's process, whose program file cannot be read: one of
        // the file's name may be this one. One that ended meanwhile is none.
        if (errno == EACCES && commandNameOf(process) == programName) return true;
    }
    return false;
}

}  // namespace platform::posix
