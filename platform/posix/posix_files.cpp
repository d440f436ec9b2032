// The POSIX file system: the core's Windows-shaped paths on a Linux disk,
// with Windows' rules where Linux differs (names without regard to case,
// rename never replaces, copy replaces, listings skip hidden names). errno
// becomes a Failure only here and in the helpers beside this file.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/native.hpp"
#include "posix_file_errors.hpp"
#include "posix_file_handles.hpp"
#include "posix_file_listing.hpp"
#include "posix_file_paths.hpp"
#include "posix_file_table.hpp"
#include "posix_name_resolution.hpp"
#include "posix_open_elsewhere.hpp"

namespace platform::posixfs {
namespace {

constexpr mode_t kNewFileMode = 0666;

UniqueFd openOrRaise(const std::string& hostPath, int flags) {
    for (;;) {
        const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) return UniqueFd(fd);
        // Creating in a folder that does not exist: Windows names the path.
        if (errno == ENOENT && (flags & O_CREAT) != 0) raise(ErrorNumber::PathNotFound);
        if (errno != EINTR) raiseErrno(errno);
    }
}

// A file to read or write: a link under the name is never followed (ELOOP,
// 75), and a name that holds a device or a pipe opens nothing.
UniqueFd openFileOrRaise(const std::string& hostPath, int flags) {
    UniqueFd fd = openOrRaise(hostPath, flags | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) raiseErrno(errno);
    if (!S_ISREG(info.st_mode)) raise(ErrorNumber::PathFileAccessError);
    return fd;
}

// The entry under the name itself, a link not followed.
struct stat lstatOrRaise(const std::string& hostPath) {
    struct stat info {};
    if (::lstat(hostPath.c_str(), &info) != 0) raiseErrno(errno);
    return info;
}

bool existsNoFollow(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// A temporary file beside the target that is removed unless kept. Its name
// is fixed, so a copy cut short by a crash leaves nothing that the next copy
// to the same target does not take over.
class TemporaryFile {
public:
    TemporaryFile(const std::string& besideTarget, mode_t mode) {
        const SplitPath split = splitLast(besideTarget);
        path_ = split.folder + "/." + split.name + ".copy-renovex";
        // Whatever lies under the name (a copy cut short, a link) goes, and
        // the file is made new: nothing is written through a link.
        ::unlink(path_.c_str());
        for (;;) {
            fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            if (fd_.valid() || errno != EINTR) break;
        }
        if (!fd_.valid()) raise(errno == ENOENT ? ErrorNumber::PathNotFound : errorNumberFor(errno));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        fd_.close();
        if (!kept_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    void closeOrRaise() {
        const int error = fd_.close();
        if (error != 0 && error != EINTR) raiseErrno(error);
    }
    void keep() { kept_ = true; }

private:
    UniqueFd fd_;
    std::string path_;
    bool kept_ = false;
};

// read(offset, buffer): the bytes at the 0-based offset, none at the end.
template <class Read>
void copyContents(Read&& read, int to) {
    std::array<std::uint8_t, 64 * 1024> buffer{};
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t got = read(offset, std::span<std::uint8_t>(buffer));
        if (got == 0) return;
        writeAt(to, offset, std::span<const std::uint8_t>(buffer.data(), got));
        offset += static_cast<std::int64_t>(got);
    }
}

// Holds the folder's lock while it lasts.
class HeldFolder final : public FolderHold {
public:
    explicit HeldFolder(UniqueFd folder) : folder_(std::move(folder)) {}

private:
    UniqueFd folder_;
};

class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(std::string driveRoot) : driveRoot_(std::move(driveRoot)) {}
    ~PosixFileSystem() override { table_->closeAll(); }

    std::unique_ptr<RecordFile> openRecordFile(const std::string& path, std::size_t recordLength,
                                               bool emptyFirst) override {
        if (recordLength == 0) raise(ErrorNumber::InvalidCall);
        UniqueFd fd = openFileOrRaise(host(path), O_RDWR | O_CREAT | (emptyFirst ? O_TRUNC : 0));
        return makeRecordFile(table_, table_->add(std::move(fd)), recordLength);
    }

    std::unique_ptr<ByteFile> openByteFile(const std::string& path) override {
        UniqueFd fd = openFileOrRaise(host(path), O_RDWR | O_CREAT);
        return makeByteFile(table_, table_->add(std::move(fd)));
    }

    std::unique_ptr<OutputFile> openForOutput(const std::string& path) override {
        UniqueFd fd = openFileOrRaise(host(path), O_WRONLY | O_CREAT | O_TRUNC);
        return makeOutputFile(table_, table_->add(std::move(fd)));
    }

    std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) override {
        UniqueFd fd = openFileOrRaise(host(path), O_RDONLY);
        return makeReadOnlyFile(table_, table_->add(std::move(fd)));
    }

    std::int64_t fileLength(const std::string& path) override {
        const struct stat info = lstatOrRaise(host(path));
        if (!S_ISREG(info.st_mode)) raise(ErrorNumber::PathFileAccessError);
        return static_cast<std::int64_t>(info.st_size);
    }

    void remove(const std::string& path) override {
        if (::unlink(host(path).c_str()) != 0) raiseErrno(errno);
    }

    void rename(const std::string& from, const std::string& to) override {
        const std::string source = host(from);
        const std::string written = hostPathFor(driveRoot_, checked(to));
        std::string target = resolvedHostPath(written);
        if (!existsNoFollow(source)) raise(ErrorNumber::FileNotFound);
        const std::string writtenName = splitLast(written).name;
        if (splitLast(target).name != writtenName && existsNoFollow(target)) {
            // Another spelling of the new name exists: Windows refuses, unless
            // it is the file itself, which then takes the new spelling.
            if (target != source) raise(ErrorNumber::FileAlreadyExists);
            target = target.substr(0, target.rfind('/') + 1) + writtenName;
        }
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
        if (errno == ENOENT) raise(ErrorNumber::PathNotFound);  // the source exists: the target's folder does not
        if (errno != EINVAL && errno != ENOSYS) raiseErrno(errno);
        // A file system without the no-replace rename. No hard link and
        // unlink instead: a cut between the two would leave the file under
        // two names, which the next run refuses as a planted link. Only a
        // program creating this very name in the instant between the look
        // and the rename could lose its file.
        if (existsNoFollow(target)) raise(ErrorNumber::FileAlreadyExists);
        if (::rename(source.c_str(), target.c_str()) != 0) raiseErrno(errno);
    }

    void copy(const std::string& from, const std::string& to) override {
        const std::string source = host(from);
        const std::string target = host(to);
        UniqueFd input = openFileOrRaise(source, O_RDONLY);
        struct stat sourceInfo {};
        if (::fstat(input.get(), &sourceInfo) != 0) raiseErrno(errno);
        // The source's permissions with the owner's write: a copy from a
        // read-only package (a CD) is an ordinary file of the folder.
        const mode_t mode = (sourceInfo.st_mode & 07777) | S_IWUSR;
        writeCopy(target, mode, [&](std::int64_t offset, std::span<std::uint8_t> buffer) {
            return readAt(input.get(), offset, buffer);
        });
    }

    void copyFrom(ReadOnlyFile& source, const std::string& to) override {
        writeCopy(host(to), std::nullopt, [&](std::int64_t offset, std::span<std::uint8_t> buffer) {
            return source.read(offset + 1, buffer);
        });
    }

    void truncate(const std::string& path, std::int64_t length) override {
        const std::string hostPath = host(path);
        const struct stat info = lstatOrRaise(hostPath);
        if (!S_ISREG(info.st_mode)) raise(ErrorNumber::PathFileAccessError);
        if (info.st_size <= length) return;
        UniqueFd fd = openFileOrRaise(hostPath, O_WRONLY);
        if (::ftruncate(fd.get(), static_cast<off_t>(length)) != 0) raiseErrno(errno);
        if (::fsync(fd.get()) != 0) raiseErrno(errno);
    }

    void syncFolder(const std::string& folder) override {
        UniqueFd fd = openOrRaise(host(folder), O_RDONLY | O_DIRECTORY);
        if (::fsync(fd.get()) != 0) raiseErrno(errno);
    }

    WriteTime lastWritten(const std::string& path) override {
        const struct stat info = lstatOrRaise(host(path));
        WriteTime written;
        written.seconds = static_cast<std::int64_t>(info.st_mtime);
        struct tm local {};
        if (::localtime_r(&info.st_mtime, &local) != nullptr) {
            written.day = CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
            written.hour = local.tm_hour;
            written.minute = local.tm_min;
        }
        return written;
    }

    std::vector<std::string> list(const std::string& pattern, bool includeFolders) override {
        return listMatching(resolvedPattern(hostPathFor(driveRoot_, checked(pattern))), includeFolders);
    }

    std::uint32_t attributes(const std::string& path) override {
        const std::string hostPath = host(path);
        std::uint32_t attributes = 0;
        struct stat info = lstatOrRaise(hostPath);
        // A folder's names count its subfolders; a file's are hard links.
        if (S_ISREG(info.st_mode) && info.st_nlink > 1) attributes |= kAttrOtherNames;
        if (S_ISLNK(info.st_mode)) {
            // What the link leads to, as Windows describes a link to a folder
            // or a file; a link that leads nowhere is a link all the same.
            attributes |= kAttrReparsePoint;
            if (::stat(hostPath.c_str(), &info) != 0) info.st_mode = S_IFREG;
        }
        if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
        else attributes |= kAttrArchive;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) attributes |= kAttrDevice;
        std::string name = splitLast(hostPath).name;
        if (name.empty()) {  // a folder named with a trailing separator
            std::string trimmed = hostPath;
            while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
            name = splitLast(trimmed).name;
        }
        if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= kAttrHidden;
        if (::access(hostPath.c_str(), W_OK) != 0) attributes |= kAttrReadOnly;
        return attributes;
    }

    void closeAll() override { table_->closeAll(); }

    std::int64_t freeSpace(const std::string& folder) override {
        const std::string hostPath = host(folder);
        struct statvfs info {};
        if (::statvfs(hostPath.c_str(), &info) != 0) {
            raise(errno == ENOENT || errno == ENOTDIR ? ErrorNumber::PathNotFound : errorNumberFor(errno));
        }
        // f_bavail: what an ordinary user may still write, the root reserve left out.
        return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
    }

    bool inUse(const std::string& path) override { return heldOpenElsewhere(host(path)); }

    std::unique_ptr<FolderHold> holdFolder(const std::string& folder) override {
        // A lock on the folder itself: no file is added, another open of
        // the folder (in this program or another) is refused it, and the
        // system lets it go when the program ends, however it ends.
        UniqueFd fd(::open(host(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // A missing folder is a missing path, as Windows names it.
        if (!fd.valid()) raise(errno == ENOENT ? ErrorNumber::PathNotFound : errorNumberFor(errno));
        for (;;) {
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return std::make_unique<HeldFolder>(std::move(fd));
            if (errno == EWOULDBLOCK) return nullptr;
            if (errno != EINTR) raiseErrno(errno);
        }
    }

private:
    // Replaces the target by what read(offset, buffer) gives. mode: the
    // copy's permissions (none: a new file's).
    template <class Read>
    static void writeCopy(const std::string& target, std::optional<mode_t> mode, Read&& read) {
        struct stat targetInfo {};
        // A link under the target's name is replaced itself, never followed.
        if (::lstat(target.c_str(), &targetInfo) == 0 && !S_ISLNK(targetInfo.st_mode)) {
            if (S_ISDIR(targetInfo.st_mode)) raise(ErrorNumber::PathFileAccessError);
            // A read-only target is not replaced, as on Windows.
            if (::access(target.c_str(), W_OK) != 0) raiseErrno(errno);
        }
        // Written beside the target and renamed over it, so that a failed copy
        // never leaves a half-written target. Without a mode of its own, the
        // copy gets a new file's.
        TemporaryFile temporary(target, mode ? 0600 : kNewFileMode);
        copyContents(read, temporary.fd());
        if (mode && ::fchmod(temporary.fd(), *mode) != 0) raiseErrno(errno);
        if (::fsync(temporary.fd()) != 0) raiseErrno(errno);
        temporary.closeOrRaise();
        if (::rename(temporary.path().c_str(), target.c_str()) != 0) raiseErrno(errno);
        temporary.keep();
    }

    static const std::string& checked(const std::string& path) {
        if (path.empty() || path.find('\0') != std::string::npos) raise(ErrorNumber::BadFileNameOrNumber);
        return path;
    }

    // The host path of the entry the core names, found without regard to case.
    std::string host(const std::string& path) const { return resolvedHostPath(hostPathFor(driveRoot_, checked(path))); }

    std::string driveRoot_;
    std::shared_ptr<FileTable> table_ = std::make_shared<FileTable>();
};

}  // namespace
}  // namespace platform::posixfs

namespace platform {

std::unique_ptr<FileSystem> makeFileSystem(const std::string& driveRoot) {
    return std::make_unique<posixfs::PosixFileSystem>(driveRoot);
}

}  // namespace platform
