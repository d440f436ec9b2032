#pragma once
// Writes the fields of one fixed-length record into a file image: texts as
// Windows-1252 bytes, numbers little-endian.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample {

// How the product left a text field: filled with spaces after the text, or
// never filled (NUL bytes after the text, all NULs when it is empty).
enum class Tail { Spaces, Nuls };

class RecordWriter {
public:
    // Appends a record of zero bytes to the file image and writes into it.
    RecordWriter(std::vector<std::uint8_t>& file, std::size_t recordLength)
        : file_(file), base_(file.size()), length_(recordLength) {
        file_.resize(base_ + recordLength, 0);
    }

    // Writes into the record that already lies at `base` in the file image.
    RecordWriter(std::vector<std::uint8_t>& file, std::size_t base, std::size_t recordLength)
        : file_(file), base_(base), length_(recordLength) {
        if (base + recordLength > file.size()) throw std::logic_error("record beyond its file");
    }

    // text: Windows-1252 bytes; a longer text keeps its first width bytes.
    void text(std::size_t offset, std::size_t width, const std::string& text, Tail tail = Tail::Spaces) {
        check(offset, width);
        for (std::size_t i = 0; i < width; ++i) {
            const char c = i < text.size() ? text[i] : (tail == Tail::Spaces ? ' ' : '\0');
            at(offset + i) = static_cast<std::uint8_t>(c);
        }
    }

    void int16(std::size_t offset, std::int32_t value) { bytes(offset, static_cast<std::uint32_t>(value), 2); }
    void int32(std::size_t offset, std::int32_t value) { bytes(offset, static_cast<std::uint32_t>(value), 4); }
    void single(std::size_t offset, float value) { bytes(offset, std::bit_cast<std::uint32_t>(value), 4); }
    void raw(std::size_t offset, std::uint8_t value) {
        check(offset, 1);
        at(offset) = value;
    }

private:
    void bytes(std::size_t offset, std::uint32_t bits, std::size_t width) {
        check(offset, width);
        for (std::size_t i = 0; i < width; ++i) at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    void check(std::size_t offset, std::size_t width) const {
        if (offset + width > length_) throw std::logic_error("field beyond its record");
    }
    std::uint8_t& at(std::size_t offset) { return file_[base_ + offset]; }

    std::vector<std::uint8_t>& file_;
    std::size_t base_;
    std::size_t length_;
};

}  // namespace sample
