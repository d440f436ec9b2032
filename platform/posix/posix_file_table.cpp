/*
 * Owns the open descriptors in a map from id to UniqueFd, so removing an entry closes its file.
 * Looking up or closing an unknown id raises a Failure, while discarding one does nothing.
 */
#include "posix_file_table.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "posix_file_errors.hpp"

namespace platform::posixfs {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() { close(); }

int UniqueFd::release() noexcept { return std::exchange(fd_, -1); }

int UniqueFd::close() noexcept {
    if (fd_ < 0) return 0;
    // Linux releases the descriptor even when close reports an error, so it
    // is never closed twice.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
}

FileTable::Id FileTable::add(UniqueFd fd) {
    // Ids are not reused, as descriptor numbers are, so an old id cannot reach a newer file.
    const Id id = next_++;
    open_.emplace(id, std::move(fd));
    return id;
}

int FileTable::descriptor(Id id) const {
    const auto found = open_.find(id);
    if (found == open_.end()) raise(ErrorNumber::BadFileNameOrNumber);
    return found->second.get();
}

void FileTable::close(Id id) {
    const auto found = open_.find(id);
    if (found == open_.end()) raise(ErrorNumber::BadFileNameOrNumber);
    // Moved out and erased first, so the entry is gone even if the close raises.
    UniqueFd fd = std::move(found->second);
    open_.erase(found);
    const int error = fd.close();
    // After EINTR the descriptor is already released, so it counts as closed.
    if (error != 0 && error != EINTR) raiseErrno(error);
}

void FileTable::discard(Id id) noexcept { open_.erase(id); }

void FileTable::closeAll() noexcept { open_.clear(); }

}  // namespace platform::posixfs
