// The SZDD expansion on small compressed files written out by hand, each
// with the bytes it must expand to: the header's edge cases, the window's
// start, fill and wrap-around, overlapping matches, data cut off anywhere.
// libmspack is held to the same table, so each case also shows that both
// expand alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "libmspack_reference.hpp"
#include "support/test_names.hpp"
#include "szdd_expansion.hpp"

namespace szdd_expansion_test {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

Bytes raw(std::initializer_list<unsigned> values) {
    Bytes bytes;
    for (unsigned value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

Bytes withoutLastByte(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

Bytes littleEndian(std::uint32_t value) {
    return raw({value & 0xFFU, value >> 8 & 0xFFU, value >> 16 & 0xFFU, value >> 24});
}

const Bytes kSignature = raw({'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33});
const Bytes kQBasicSignature = raw({'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1});

// A compressed file's header as mscompress writes it (no missing character).
Bytes header(std::uint32_t expandedLength) {
    return kSignature + raw({'A', 0}) + littleEndian(expandedLength);
}

// A match item: its window position and length (3 to 18).
Bytes match(unsigned position, unsigned length) {
    return raw({position & 0xFFU, (position >> 4 & 0xF0U) | (length - 3)});
}

struct HandMadeCase {
    const char* name;
    Bytes file;
    std::optional<szdd::Fault> fault;
    Bytes expanded;
};

std::ostream& operator<<(std::ostream& out, const HandMadeCase& c) {
    return out << c.name;
}

const std::vector<HandMadeCase>& handMadeCases() {
    static const std::vector<HandMadeCase> cases{
        // The header.
        {"empty_file", {}, szdd::Fault::HeaderCutShort, {}},
        {"seven_bytes_of_signature", withoutLastByte(kSignature), szdd::Fault::HeaderCutShort, {}},
        {"signature_alone", kSignature, szdd::Fault::HeaderCutShort, {}},
        {"header_cut_in_its_length", withoutLastByte(header(3)), szdd::Fault::HeaderCutShort, {}},
        {"other_signature", bytesOf("SZDE") + raw({0x88, 0xF0, 0x27, 0x33, 'A', 0}) + littleEndian(0),
         szdd::Fault::NotCompressed, {}},
        {"a_program_file", raw({'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0, 0}), szdd::Fault::NotCompressed,
         {}},
        {"short_file_of_another_kind", raw({'M', 'Z', 0x90, 0, 3, 0, 0, 0}), szdd::Fault::NotCompressed, {}},
        {"no_A_after_the_signature", kSignature + raw({'B', 0}) + littleEndian(0), szdd::Fault::DamagedHeader, {}},
        // Nothing to expand.
        {"header_alone_of_an_empty_file", header(0), std::nullopt, {}},
        {"header_alone_declaring_five_bytes", header(5), szdd::Fault::LengthDiffers, {}},
        // Literals, one flag bit each from the lowest.
        {"literals_over_two_flag_bytes", header(9) + raw({0xFF}) + bytesOf("abcdefgh") + raw({0x01}) + bytesOf("i"),
         std::nullopt, bytesOf("abcdefghi")},
        // The window starts as spaces.
        {"match_from_the_fill", header(3) + raw({0x00}) + match(0, 3), std::nullopt, bytesOf("   ")},
        // The first byte goes to 4096 - 16; a match on bytes it is still
        // writing repeats them.
        {"overlapping_match_repeats_a_byte", header(19) + raw({0x01}) + bytesOf("x") + match(4080, 18), std::nullopt,
         bytesOf(std::string(19, 'x'))},
        // The position's high four bits come from the second byte.
        {"match_inside_the_written_bytes",
         header(11) + raw({0xFF}) + bytesOf("abcdefgh") + raw({0x00}) + match(4083, 3), std::nullopt,
         bytesOf("abcdefghdef")},
        // Sixteen bytes reach the window's end; the next go to its start. A
        // match reads across the end, another from the start.
        {"window_wrap_around",
         header(25) + raw({0xFF}) + bytesOf("ABCDEFGH") + raw({0xFF}) + bytesOf("IJKLMNOP") + raw({0x03}) +
             bytesOf("QR") + match(4094, 4) + match(0, 3),
         std::nullopt, bytesOf("ABCDEFGHIJKLMNOPQROPQRQRO")},
        // Cut-off data ends the expansion where it is cut.
        {"cut_after_a_flag_byte", header(3) + raw({0xFF}), szdd::Fault::LengthDiffers, {}},
        {"cut_between_literals", header(3) + raw({0xFF}) + bytesOf("ab"), szdd::Fault::LengthDiffers, bytesOf("ab")},
        {"cut_inside_a_match", header(4) + raw({0x01}) + bytesOf("a") + raw({0xF0}), szdd::Fault::LengthDiffers,
         bytesOf("a")},
        // The header's length is held against the data, both ways.
        {"header_shorter_than_the_data", header(2) + raw({0x07}) + bytesOf("abc"), szdd::Fault::LengthDiffers,
         bytesOf("abc")},
        {"header_longer_than_the_data", header(4) + raw({0x07}) + bytesOf("abc"), szdd::Fault::LengthDiffers,
         bytesOf("abc")},
        {"length_of_four_gigabytes", header(0xFFFFFFFFU) + raw({0x01}) + bytesOf("a"), szdd::Fault::LengthDiffers,
         bytesOf("a")},
        // QBasic's variant starts writing two bytes earlier, at 4096 - 18:
        // the same data as a common file gives other bytes.
        {"qbasic_variant", kQBasicSignature + littleEndian(4) + raw({0x01}) + bytesOf("q") + match(4078, 3),
         std::nullopt, bytesOf("qqqq")},
        {"common_file_with_the_qbasic_data", header(4) + raw({0x01}) + bytesOf("q") + match(4078, 3), std::nullopt,
         bytesOf("q  q")},
        {"qbasic_header_cut_short", kQBasicSignature + raw({4, 0, 0}), szdd::Fault::HeaderCutShort, {}},
    };
    return cases;
}

class HandMadeFile : public testing::TestWithParam<HandMadeCase> {};

TEST_P(HandMadeFile, ExpandsToItsBytesOrItsFault) {
    const szdd::Expansion expansion = szdd::expand(GetParam().file);
    EXPECT_EQ(expansion.fault, GetParam().fault);
    EXPECT_EQ(expansion.bytes, GetParam().expanded);
}

TEST_P(HandMadeFile, LibmspackExpandsItAlike) {
    const libmspack_reference::Result reference = libmspack_reference::expandWithLibmspack(GetParam().file);
    EXPECT_EQ(libmspack_reference::expectedFault(reference), GetParam().fault);
    EXPECT_EQ(reference.bytes, GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(SzddExpansion, HandMadeFile, testing::ValuesIn(handMadeCases()), testsupport::ByName{});

TEST(SzddHeader, GivesTheMissingCharacterAndTheLength) {
    const Bytes file = kSignature + raw({'A', 'e'}) + littleEndian(0x01020304U) + raw({0x00});
    const auto read = szdd::readHeader(file);
    ASSERT_TRUE(std::holds_alternative<szdd::Header>(read));
    const szdd::Header& header = std::get<szdd::Header>(read);
    EXPECT_EQ(header.missingCharacter, 'e');
    EXPECT_EQ(header.expandedLength, 0x01020304U);
    EXPECT_EQ(header.dataOffset, 14U);
}

TEST(SzddDescription, NamesBothLengthsWhenTheyDiffer) {
    const szdd::Expansion shorter = szdd::expand(header(5) + raw({0x03}) + bytesOf("ab"));
    EXPECT_EQ(szdd::describe(shorter), "arquivo comprimido incompleto (2 de 5 bytes)");
    const szdd::Expansion longer = szdd::expand(header(1) + raw({0x03}) + bytesOf("ab"));
    EXPECT_EQ(szdd::describe(longer), "o arquivo comprimido expande além do tamanho do cabeçalho (2 de 1 bytes)");
    EXPECT_EQ(szdd::describe(szdd::expand(bytesOf("um texto qualquer"))), "não é um arquivo comprimido (SZDD)");
    EXPECT_EQ(szdd::describe(szdd::expand(header(2) + raw({0x03}) + bytesOf("ab"))), "");
}

}  // namespace szdd_expansion_test
