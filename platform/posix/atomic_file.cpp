#include "atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the error a delayed write may only show here.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Removes the temporary file unless it has been renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string path) : path_(std::move(path)) {}
    ~TemporaryName() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    void release() { path_.clear(); }

private:
    std::string path_;
};

int writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t done = ::write(fd, content.data(), content.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        content.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int writeFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
    // A fixed name: a write cut short by a crash leaves nothing that the
    // next write of the same file does not take over.
    const std::string temporaryPath = path + ".tmp-renovex";
    // Made new: whatever lies under the name (a write cut short, a link)
    // goes first, so nothing is written through a link.
    if (::unlink(temporaryPath.c_str()) != 0 && errno != ENOENT) return errno;
    Descriptor file(::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) return errno;
    TemporaryName temporary(temporaryPath);
    if (::fchmod(file.get(), mode) != 0) return errno;
    if (int error = writeAll(file.get(), content); error != 0) return error;
    if (::fsync(file.get()) != 0) return errno;
    if (int error = file.close(); error != 0) return error;
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) return errno;
    temporary.release();
    // The rename itself lasts only once the folder is on the disk: until
    // then a power cut may bring the old file back, so a failure here is
    // the write's failure.
    Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    if (::fsync(folder.get()) != 0) return errno;
    return 0;
}

int makeFolders(const std::string& folder, mode_t mode) {
    if (folder.empty()) return ENOENT;
    std::size_t position = 0;
    while (position != std::string::npos) {
        position = folder.find('/', position + 1);
        const std::string prefix = folder.substr(0, position);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return errno;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace platform::posix
