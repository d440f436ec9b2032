#pragma once
// An open file handle that the file system can close from outside (closing
// every open file), after which the file's own operations fail with 52.
#include "win32_api.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "unique_handles.hpp"

namespace platform::win32 {

class OpenFile {
public:
    explicit OpenFile(UniqueHandle handle) : handle_(std::move(handle)) {}
    // The handle for an operation; 52 once the file is closed.
    HANDLE handle() const;
    void close() noexcept { handle_.reset(); }
    bool isOpen() const noexcept { return handle_ != nullptr; }

    // Positioned reads and writes at a 0-based byte offset.
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer);
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data);
    std::int64_t length();
    void flush();

private:
    void seek(std::int64_t offset);
    UniqueHandle handle_;
};

// The files a file system has opened and not yet seen destroyed.
class OpenFileTable {
public:
    std::shared_ptr<OpenFile> add(UniqueHandle handle);
    void closeAll() noexcept;

private:
    std::vector<std::weak_ptr<OpenFile>> files_;
};

}  // namespace platform::win32
