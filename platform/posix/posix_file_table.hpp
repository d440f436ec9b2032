#pragma once
// Every descriptor a file system has open, owned in one place so that
// "close every open file" reaches them all; the file objects hold only an id.
#include <cstdint>
#include <map>

namespace platform::posixfs {

// Owns one descriptor; closes it on destruction.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept;
    // Closes now; the errno of a failed close, 0 on success.
    int close() noexcept;

private:
    int fd_ = -1;
};

class FileTable {
public:
    using Id = std::uint64_t;

    Id add(UniqueFd fd);
    // The descriptor of an open file; Failure 52 once it was closed.
    int descriptor(Id id) const;
    // Failure 52 when already closed; a failing close still forgets the file.
    void close(Id id);
    // Forgets the file quietly (a file object going away).
    void discard(Id id) noexcept;
    void closeAll() noexcept;
    bool isOpen(Id id) const noexcept { return open_.count(id) != 0; }
    std::size_t openCount() const noexcept { return open_.size(); }

private:
    std::map<Id, UniqueFd> open_;
    Id next_ = 1;
};

}  // namespace platform::posixfs
