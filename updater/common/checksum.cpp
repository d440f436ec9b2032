#include "common/checksum.hpp"

#include <array>
#include <vector>

namespace renovex {

namespace {
constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kTable = makeTable();
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

void Crc32::add(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) state_ = kTable[(state_ ^ byte) & 0xFFu] ^ (state_ >> 8);
}

FileFingerprint fingerprintOf(platform::FileSystem& files, const std::string& path) {
    auto file = files.openByteFile(path);
    std::vector<std::uint8_t> chunk(kChunk);
    Crc32 crc;
    std::int64_t position = 1;
    for (;;) {
        const std::size_t got = file->read(position, chunk);
        if (got == 0) break;
        crc.add(std::span(chunk.data(), got));
        position += static_cast<std::int64_t>(got);
    }
    file->close();
    return {position - 1, crc.value()};
}

}  // namespace renovex
