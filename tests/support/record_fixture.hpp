/*
 * Puts fields into a record and reads them back. Nothing here enlarges the vector: the caller
 * sizes it first, and offset plus width has to lie within it.
 */
#pragma once
// Small builders for record bytes in tests: fields put at explicit offsets,
// numbers little-endian, texts as Windows-1252 bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void putBytes(Bytes& record, std::size_t offset, const Bytes& bytes) {
    std::memcpy(record.data() + offset, bytes.data(), bytes.size());
}

inline void putText(Bytes& record, std::size_t offset, const std::string& text) {
    std::memcpy(record.data() + offset, text.data(), text.size());
}

inline void putInt16(Bytes& record, std::size_t offset, std::int16_t value) {
    // Made unsigned so that the shift brings in no sign bits: -2 becomes 0xFFFE and is stored as
    // FE FF.
    auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

inline void putInt32(Bytes& record, std::size_t offset, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
}

inline std::int16_t int16At(const Bytes& record, std::size_t offset) {
    // The way back from putInt16: FE FF gives 0xFFFE, which the signed cast turns into -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(record.at(offset) | (record.at(offset + 1) << 8)));
}

inline std::int32_t int32At(const Bytes& record, std::size_t offset) {
    std::uint32_t bits = 0;
    // Widened before the shift, because a byte is promoted to a signed int and its top bit would
    // be shifted into the sign.
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record.at(offset + i)) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

inline std::string textAt(const Bytes& record, std::size_t offset, std::size_t width) {
    // The result has exactly the given width; padding blanks and zero bytes stay in it.
    return std::string(reinterpret_cast<const char*>(record.data() + offset), width);
}

// Record n (from 1) of a file's bytes.
inline Bytes recordOf(const Bytes& file, std::size_t recordLength, std::size_t number) {
    // Record 3 of length 128 starts at byte 256. The number must be at least 1 and the whole
    // record must lie within the file.
    auto begin = file.begin() + static_cast<std::ptrdiff_t>((number - 1) * recordLength);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(recordLength));
}

}  // namespace testsupport
