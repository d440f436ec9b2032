#include "replacing_file.hpp"

#include "win32_api.hpp"

#include <algorithm>
#include <utility>

#include "system_errors.hpp"
#include "unique_handles.hpp"

namespace expand_program {

using platform::win32::failWithLastError;
using platform::win32::UniqueHandle;

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

// The temporary file, open for writing; deleted unless it took the target's name.
class Temporary {
public:
    explicit Temporary(std::wstring path) : path_(std::move(path)) {
        // Exclusive while it is written; an ordinary writable file, whatever
        // the compressed file's attributes were.
        handle_ = platform::win32::adopt(
            CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle_) failWithLastError();
        created_ = true;
    }
    ~Temporary() {
        handle_.reset();
        if (created_) DeleteFileW(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    void write(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), kWriteChunk);
            DWORD written = 0;
            if (!WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(size), &written, nullptr)) failWithLastError();
            // Nothing written and no error: going round again would never end.
            if (written == 0) platform::win32::failWith(ERROR_WRITE_FAULT);
            bytes = bytes.subspan(written);
        }
    }

    // The bytes on the disk, the file closed, before its name changes.
    void finish() {
        if (!FlushFileBuffers(handle_.get())) failWithLastError();
        if (!CloseHandle(handle_.release())) failWithLastError();
    }

    // The new name is on the disk before this returns.
    void renameOver(const std::wstring& target) {
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            failWithLastError();
        }
        created_ = false;
    }

private:
    std::wstring path_;
    UniqueHandle handle_;
    bool created_ = false;
};

}  // namespace

std::wstring temporaryBeside(const std::wstring& target) {
    return target + L".expand-renovex";
}

void replaceFile(const std::wstring& target, std::span<const std::uint8_t> bytes) {
    Temporary temporary(temporaryBeside(target));
    temporary.write(bytes);
    temporary.finish();
    temporary.renameOver(target);
}

}  // namespace expand_program
