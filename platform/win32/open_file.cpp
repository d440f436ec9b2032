/*
 * Reads and writes a Win32 file at given offsets, and lets a table close handles that others still
 * hold. Each operation fetches the handle through handle(), so a file closed through the table
 * fails at its next call. The table keeps weak references, so its entries do not keep an OpenFile
 * alive.
 */
#include "open_file.hpp"

#include <algorithm>

#include "platform/failure.hpp"
#include "system_errors.hpp"

namespace platform::win32 {
namespace {

// One system call moves at most this much; larger spans are split.
constexpr std::size_t kMaxChunk = 1u << 30;

}  // namespace

HANDLE OpenFile::handle() const {
    if (!handle_) throw Failure(ErrorNumber::BadFileNameOrNumber);
    return handle_.get();
}

void OpenFile::seek(std::int64_t offset) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle(), distance, nullptr, FILE_BEGIN)) failWithLastError();
}

// The position is set once and ReadFile moves it on. The count returned is short when the file
// ends first, so callers must check it.
std::size_t OpenFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    seek(offset);
    std::size_t total = 0;
    while (total < buffer.size()) {
        // The minimum is taken before the cast, so a large size is not cut to 32 bits: 2.5 GiB
        // goes as 1, 1 and 0.5 GiB.
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - total, kMaxChunk));
        DWORD got = 0;
        if (!ReadFile(handle(), buffer.data() + total, wanted, &got, nullptr)) failWithLastError();
        if (got == 0) break;  // end of file
        total += got;
    }
    return total;
}

void OpenFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> data) {
    seek(offset);
    std::size_t total = 0;
    while (total < data.size()) {
        const auto wanted = static_cast<DWORD>(std::min(data.size() - total, kMaxChunk));
        DWORD written = 0;
        if (!WriteFile(handle(), data.data() + total, wanted, &written, nullptr)) failWithLastError();
        // Without this, a write that makes no progress would loop forever.
        if (written == 0) throw Failure(ErrorNumber::DiskFull);
        total += written;
    }
}

std::int64_t OpenFile::length() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle(), &size)) failWithLastError();
    return size.QuadPart;
}

void OpenFile::flush() {
    if (!FlushFileBuffers(handle())) failWithLastError();
}

std::shared_ptr<OpenFile> OpenFileTable::add(UniqueHandle handle) {
    // Drops the entries of destroyed files, so the list does not grow with every open.
    std::erase_if(files_, [](const std::weak_ptr<OpenFile>& file) { return file.expired(); });
    auto file = std::make_shared<OpenFile>(std::move(handle));
    files_.push_back(file);
    return file;
}

void OpenFileTable::closeAll() noexcept {
    for (auto& weak : files_) {
        if (auto file = weak.lock()) file->close();
    }
    files_.clear();
}

}  // namespace platform::win32
