#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/checksum.hpp"

namespace {

std::uint32_t crcOf(const std::string& text) {
    renovex::Crc32 crc;
    crc.add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return crc.value();
}

// Check values of the CRC-32 of zip and PNG.
TEST(Crc32, KnownValues) {
    EXPECT_EQ(crcOf(""), 0u);
    EXPECT_EQ(crcOf("a"), 0xE8B7BE43u);
    EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(crcOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// However the bytes arrive (eight at a time or one by one, in pieces of any
// length), the value is the same.
TEST(Crc32, PiecesGiveTheValueOfTheWhole) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 3));
    renovex::Crc32 whole;
    whole.add(bytes);
    EXPECT_EQ(whole.value(), 0x298A27D5u);  // as zlib's crc32 gives it
    for (std::size_t piece = 1; piece <= 17; ++piece) {
        renovex::Crc32 pieces;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            pieces.add(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
        }
        EXPECT_EQ(pieces.value(), whole.value()) << "pieces of " << piece;
    }
}

}  // namespace
