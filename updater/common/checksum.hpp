#pragma once
// CRC-32 (the one of zip and PNG) of a file's bytes: the run record keeps
// it for each original, so a later run can tell the original from anything
// else of the same name and length.
#include <cstdint>
#include <span>
#include <string>

#include "platform/files.hpp"

namespace renovex {

class Crc32 {
public:
    void add(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return ~state_; }

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

struct FileFingerprint {
    std::int64_t length = 0;
    std::uint32_t crc32 = 0;
    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// Length and CRC-32 of a file that exists; reading failures escape.
FileFingerprint fingerprintOf(platform::FileSystem& files, const std::string& path);

}  // namespace renovex
