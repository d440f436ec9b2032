/*
 * Reads a file into memory through one Win32 handle: it opens the file, asks its size to reserve
 * room, then appends chunk after chunk until a read brings nothing. The size only sets the
 * reservation; what is returned is what the reads delivered.
 */
#include "whole_file.hpp"

#include "win32_api.hpp"

#include <algorithm>

#include "platform/failure.hpp"
#include "system_errors.hpp"
#include "unique_handles.hpp"

namespace expand_program {

using platform::win32::failWithLastError;

namespace {

constexpr DWORD kReadChunk = 64 * 1024;

}  // namespace

std::vector<std::uint8_t> readWholeFile(const std::wstring& path) {
    // Others may read it too; no one may be writing it while it is read.
    const platform::win32::UniqueHandle file = platform::win32::adopt(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) failWithLastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) failWithLastError();
    // Tested before the cast to size_t below, which in a 32-bit build would cut a larger size down
    // to its low 32 bits.
    if (static_cast<unsigned long long>(size.QuadPart) > std::vector<std::uint8_t>().max_size()) {
        throw platform::Failure(platform::ErrorNumber::OutOfMemory);
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), chunk.data(), kReadChunk, &read, nullptr)) failWithLastError();
        // A read that succeeds with zero bytes marks the end, so an empty file gives an empty
        // vector.
        if (read == 0) return bytes;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read));
    }
}

}  // namespace expand_program
