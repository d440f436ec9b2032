#pragma once
// Fields of fixed-length records, read and written as bytes: numbers
// little-endian, fixed text fields as code-page bytes without terminator.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace renovex::fields {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

std::int16_t readInt16(ConstBytes record, std::size_t offset);
std::int32_t readInt32(ConstBytes record, std::size_t offset);
void writeInt16(Bytes record, std::size_t offset, std::int16_t value);
void writeInt32(Bytes record, std::size_t offset, std::int32_t value);

// Copies a field byte for byte (numbers whose kind the conversion ignores).
void copy(ConstBytes from, std::size_t fromOffset, Bytes to, std::size_t toOffset, std::size_t width);

// The bytes of a fixed text field as a text.
std::string readText(ConstBytes record, std::size_t offset, std::size_t width);
// Assigns a text to a fixed text field: a shorter text is filled with
// spaces, a longer one keeps its first width characters.
void assignText(Bytes record, std::size_t offset, std::size_t width, const std::string& text);

// Element `index` (from 1) of an array of `size` elements: raises the
// out-of-range failure for an index outside 1..size.
void checkIndex(std::int32_t index, std::int32_t size);

}  // namespace renovex::fields
