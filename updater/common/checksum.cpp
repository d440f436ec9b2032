/*
 * Computes the CRC-32 of bytes handed over in pieces, and from it a file's fingerprint. The lookup
 * tables are built at compile time. Crc32 carries its register from one add to the next, so the
 * way the bytes are split does not affect the result, and value only inverts a copy, so adding may
 * go on afterwards.
 */
#include "common/checksum.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace renovex {

namespace {
// Eight tables, so that eight bytes take one step: the originals are read
// whole at every conversion's start.
using Table = std::array<std::uint32_t, 256>;
constexpr std::array<Table, 8> makeTables() {
    std::array<Table, 8> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    // Table k holds the effect of a byte with k zero bytes after it, each derived from the table
    // before.
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
        }
    }
    return tables;
}
constexpr std::array<Table, 8> kTables = makeTables();
constexpr std::size_t kChunk = 64 * 1024;

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
}  // namespace

void Crc32::add(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    std::uint32_t c = state_;
    // The register is mixed into the first four bytes only. The first byte has seven after it and
    // so uses table 7, the last uses table 0.
    for (; left >= 8; left -= 8, next += 8) {
        const std::uint32_t low = littleEndian32(next) ^ c;
        const std::uint32_t high = littleEndian32(next + 4);
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
            kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^ kTables[2][(high >> 8) & 0xFFu] ^
            kTables[1][(high >> 16) & 0xFFu] ^ kTables[0][high >> 24];
    }
    for (; left > 0; --left, ++next) c = kTables[0][(c ^ *next) & 0xFFu] ^ (c >> 8);
    state_ = c;
}

FileFingerprint fingerprintOf(platform::FileSystem& files, const std::string& path) {
    auto file = files.openForReading(path);
    std::vector<std::uint8_t> chunk(kChunk);
    Crc32 crc;
    // Exactly the file's bytes: no read past its end.
    const std::int64_t length = file->length();
    // Positions count from 1. For 100,000 bytes the second turn starts at 65,537 and wants 34,464.
    std::int64_t position = 1;
    while (position <= length) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(length - position + 1, static_cast<std::int64_t>(kChunk)));
        const std::size_t got = file->read(position, std::span(chunk.data(), wanted));
        if (got == 0) break;
        crc.add(std::span(chunk.data(), got));
        position += static_cast<std::int64_t>(got);
    }
    file->close();
    // After an early end this is the number of bytes read, not the length first reported.
    return {position - 1, crc.value()};
}

}  // namespace renovex
