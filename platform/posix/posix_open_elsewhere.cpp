// Linux has no sharing modes. A write lease is granted only on a file no
// one else has open or runs, which answers most checks with one open and no
// look at other processes (so the calls a run makes do not depend on what
// else the machine runs); when it is refused or unavailable, every process's
// descriptors say who holds the file.
#include "posix_open_elsewhere.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>

#include "posix_file_errors.hpp"
#include "posix_file_table.hpp"

namespace platform::posixfs {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

bool isProcessId(std::string_view name, pid_t& pid) {
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return error == std::errc() && end == name.data() + name.size() && pid > 0;
}

// stat() follows the /proc link to the open file itself, whatever path it
// was opened by; a link that went away meanwhile simply does not match.
bool linkIsFile(const std::string& link, const struct stat& file) {
    struct stat info {};
    return ::stat(link.c_str(), &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino;
}

bool processHolds(const std::string& process, const struct stat& file) {
    if (linkIsFile(process + "/exe", file)) return true;
    const std::string descriptors = process + "/fd";
    const UniqueDir dir(::opendir(descriptors.c_str()));
    if (!dir) return false;  // gone, or not ours to look at
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        if (linkIsFile(descriptors + "/" + entry->d_name, file)) return true;
    }
    return false;
}

// True when a write lease could be had (and was let go at once): nothing
// else has the file open. False when refused, or when leases cannot be had
// here (another user's file, a file system without them).
bool nobodyElseHasItOpen(const std::string& hostPath) {
    const UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return false;
    const bool granted = ::fcntl(fd.get(), F_SETLEASE, F_WRLCK) == 0;
    if (granted) ::fcntl(fd.get(), F_SETLEASE, F_UNLCK);
    return granted;
}

}  // namespace

bool heldOpenElsewhere(const std::string& hostPath) {
    struct stat file {};
    if (::stat(hostPath.c_str(), &file) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        raiseErrno(errno);
    }
    if (S_ISREG(file.st_mode) && nobodyElseHasItOpen(hostPath)) return false;
    const UniqueDir proc(::opendir("/proc"));
    if (!proc) return false;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc.get())) {
        pid_t pid = 0;
        if (!isProcessId(entry->d_name, pid) || pid == self) continue;
        if (processHolds(std::string("/proc/") + entry->d_name, file)) return true;
    }
    return false;
}

}  // namespace platform::posixfs
