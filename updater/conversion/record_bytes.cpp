/*
 * Moves single fields in and out of a record buffer byte by byte, so the result depends neither on
 * the host's byte order nor on alignment. The functions that take a buffer pass offset and width
 * through requireRange first, so a field that does not fit raises the subscript failure before a
 * byte is written. checkIndex does the same for 1-based element numbers.
 */
#include "conversion/record_bytes.hpp"

#include <algorithm>
#include <cstring>

#include "platform/failure.hpp"

namespace renovex::fields {

namespace {
void requireRange(std::size_t size, std::size_t offset, std::size_t width) {
    // Compares the width with the bytes left, because offset + width could wrap around. In a
    // 326-byte record, offset 286 with width 40 passes and width 41 fails.
    if (offset > size || width > size - offset) {
        throw platform::Failure(platform::ErrorNumber::SubscriptOutOfRange);
    }
}
}  // namespace

std::int16_t readInt16(ConstBytes record, std::size_t offset) {
    requireRange(record.size(), offset, 2);
    // Bytes 0xFE 0xFF combine to 0xFFFE, which the cast below turns into -2.
    auto value = static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
    return static_cast<std::int16_t>(value);
}

std::int32_t readInt32(ConstBytes record, std::size_t offset) {
    requireRange(record.size(), offset, 4);
    std::uint32_t value = static_cast<std::uint32_t>(record[offset]) |
                          (static_cast<std::uint32_t>(record[offset + 1]) << 8) |
                          (static_cast<std::uint32_t>(record[offset + 2]) << 16) |
                          (static_cast<std::uint32_t>(record[offset + 3]) << 24);
    return static_cast<std::int32_t>(value);
}

void writeInt16(Bytes record, std::size_t offset, std::int16_t value) {
    requireRange(record.size(), offset, 2);
    auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void writeInt32(Bytes record, std::size_t offset, std::int32_t value) {
    requireRange(record.size(), offset, 4);
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
}

void copy(ConstBytes from, std::size_t fromOffset, Bytes to, std::size_t toOffset, std::size_t width) {
    requireRange(from.size(), fromOffset, width);
    requireRange(to.size(), toOffset, width);
    // memmove, so both spans may lie in the same buffer and overlap.
    std::memmove(to.data() + toOffset, from.data() + fromOffset, width);
}

std::string readText(ConstBytes record, std::size_t offset, std::size_t width) {
    requireRange(record.size(), offset, width);
    return std::string(reinterpret_cast<const char*>(record.data() + offset), width);
}

void assignText(Bytes record, std::size_t offset, std::size_t width, const std::string& text) {
    requireRange(record.size(), offset, width);
    std::size_t kept = std::min(width, text.size());
    std::memcpy(record.data() + offset, text.data(), kept);
    // Five characters in a field of 8 leave 3 spaces; a text that fills the field leaves a length
    // of 0 here.
    std::memset(record.data() + offset + kept, ' ', width - kept);
}

void checkIndex(std::int32_t index, std::int32_t size) {
    if (index < 1 || index > size) throw platform::Failure(platform::ErrorNumber::SubscriptOutOfRange);
}

}  // namespace renovex::fields
