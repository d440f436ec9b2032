// The run record's lines on their own, whatever event they carry: words and
// values read back exactly, a line whose checksum or body is not sound is
// refused as a whole, and a record's text is cut into numbered lines with
// its torn tail told apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>

#include "record/record_format.hpp"

namespace {

namespace record = renovex::record;
using renovex::FileFingerprint;

// The body closed with its own checksum, as a writer would close it.
std::string checksummed(std::string_view body) {
    renovex::Crc32 crc;
    // The sum covers the body alone. The space and the brackets that follow are no part of it, so
    // a case can pair any body with a sound closing.
    crc.add(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    // One space, two brackets and eight hex digits make 11 characters, and the terminating zero
    // fills the twelfth.
    char sum[12];
    std::snprintf(sum, sizeof sum, " [%08x]", static_cast<unsigned>(crc.value()));
    return std::string(body) + sum;
}

TEST(RecordLine, WordsValuesAndFingerprintsReadBackExactly) {
    // The text with a NUL is built with its length, 3 + 1 + 6 = 10, because a plain literal would
    // stop at the NUL and test only "nul".
    const std::vector<std::string> values = {"plain",
                                             "",
                                             "two words",
                                             "key=value",
                                             "\"\\",
                                             std::string("nul\0inside", 10),
                                             "\r\n\t\x01\x7f",
                                             "\xe9\xff Lúmitape",
                                             "ends with a backslash\\"};
    for (const std::string& text : values) {
        SCOPED_TRACE(testing::PrintToString(text));
        record::LineWriter writer;
        writer.word(text);
        writer.value("texto", text);
        writer.number("numero", -42);
        // The length does not fit in 32 bits, and the checksum has leading zeros that must be
        // written out, since a reader refuses one shorter than eight digits.
        writer.fingerprint({123456789012, 0x0000beefu});
        // The prefix keeps the second pair of keys apart from the first. Without it the same keys
        // would stand twice, and such a line is refused.
        writer.fingerprint({0, 0xffffffffu}, "novo-");
        // The same word again, after the values: a quote closed in the wrong place earlier in the
        // line would spoil this one or change the count of words.
        writer.word(text);
        const std::string line = writer.closed();
        // The length 3 puts the NUL into the set searched for. A raw line end would cut the
        // record's line in two.
        EXPECT_EQ(line.find_first_of(std::string_view("\n\r\0", 3)), std::string::npos) << line;

        const std::optional<record::LineReader> reader = record::LineReader::open(line);
        ASSERT_TRUE(reader.has_value()) << line;
        ASSERT_EQ(reader->wordCount(), 2u);
        EXPECT_EQ(*reader->word(0), text);
        EXPECT_EQ(*reader->word(1), text);
        // Past the last word the reader answers with a null pointer, so a caller can ask for a
        // word that may be missing.
        EXPECT_EQ(reader->word(2), nullptr);
        ASSERT_NE(reader->value("texto"), nullptr);
        EXPECT_EQ(*reader->value("texto"), text);
        EXPECT_EQ(reader->number("numero"), -42);
        EXPECT_EQ(reader->fingerprint(), (FileFingerprint{123456789012, 0x0000beefu}));
        EXPECT_EQ(reader->fingerprint("novo-"), (FileFingerprint{0, 0xffffffffu}));
    }
}

// An empty word needs its quotes to be seen at all, and "a=b" needs them so as not to read as a
// key with its value. Among the control bytes NUL has its own short escape, and the others take
// two lowercase hex digits.
TEST(RecordLine, AWordIsBareOnlyWhenPlain) {
    EXPECT_EQ(record::quoted("DadosCli.lpd"), "DadosCli.lpd");
    EXPECT_EQ(record::quoted("->"), "->");
    EXPECT_EQ(record::quoted(""), "\"\"");
    EXPECT_EQ(record::quoted("a b"), "\"a b\"");
    EXPECT_EQ(record::quoted("a=b"), "\"a=b\"");
    EXPECT_EQ(record::quoted(std::string("\0\x1f\x7f", 3)), "\"\\0\\x1f\\x7f\"");
}

// Each body below carries a sound checksum: only the body's own shape can
// have it refused.
TEST(RecordLine, ABodyThatIsNotWordsAndValuesIsRefused) {
    // Read these through the C++ escapes: the first body is the text inicio "C:\\Loja, an escaped
    // backslash and no closing quote, while the second ends in a single backslash with nothing
    // left to escape.
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"a quote left open", "inicio \"C:\\\\Loja"},
        {"a backslash ending the line", "inicio \"C:\\"},
        {"an unknown escape", "inicio \"\\q\""},
        {"a byte escape cut short", "inicio \"\\x4\""},
        {"a byte escape in capitals", "inicio \"\\x4F\""},
        {"a byte escape that is no number", "inicio \"\\xg0\""},
        {"text after the closing quote", "inicio \"a\"b"},
        {"a key given twice", "inicio data=1 data=2"},
        {"a bare byte that needs quotes", "inicio a;b"},
        {"an equals sign with no key", "inicio =x"},
        {"a key in capitals", "inicio Data=1"},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(record::LineReader::open(checksummed(body)).has_value());
    }
    // The same shapes, sound: the refusals above are the body's doing.
    for (const char* body : {"inicio \"C:\\\\Loja\"", "inicio \"\\x4f\"", "inicio data=1  hora=2", "inicio \"a\" b"}) {
        // Each is a near twin of a refused body: the quote closed, the hex digit in lowercase, two
        // different keys, a space after the closing quote. Two spaces between values do no harm.
        SCOPED_TRACE(body);
        EXPECT_TRUE(record::LineReader::open(checksummed(body)).has_value());
    }
}

TEST(RecordLine, ALineWhoseChecksumIsNotItsOwnIsRefused) {
    const std::string sound = checksummed("feito versao");  // its checksum has the digits d and c
    std::string capitals = sound;
    // The body has 12 characters, then come the space at 12 and the bracket at 13, so the digits
    // start at 14 and the body keeps its lowercase letters.
    for (std::size_t at = 14; at < capitals.size(); ++at) {
        if (capitals[at] >= 'a' && capitals[at] <= 'f') capitals[at] = static_cast<char>(capitals[at] - 'a' + 'A');
    }
    // If the sum held no letter, the capitals row would be the sound line itself and its refusal
    // could not be expected.
    ASSERT_NE(capitals, sound);
    // Cutting at 12 keeps the space before the bracket, and cutting at 13 drops it.
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"no checksum", "feito versao"},
        {"a byte of the body changed", "feito versaO" + sound.substr(12)},
        {"the checksum cut short", sound.substr(0, sound.size() - 1)},
        {"no space before the checksum", "feito versao" + sound.substr(13)},
        {"a checksum alone", sound.substr(12)},
        {"an empty line", ""},
        {"hex digits in capitals", capitals},
    };
    ASSERT_TRUE(record::LineReader::open(sound).has_value());
    for (const auto& [name, line] : lines) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(record::LineReader::open(line).has_value());
    }
}

TEST(RecordLine, AFingerprintNeedsBothHalvesSound) {
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"no length", "x crc32=0000beef"},
        {"no checksum", "x tamanho=10"},
        {"a negative length", "x tamanho=-1 crc32=0000beef"},
        {"a length that is no number", "x tamanho=10k crc32=0000beef"},
        {"a short checksum", "x tamanho=10 crc32=beef"},
        {"a checksum that is no number", "x tamanho=10 crc32=0000beeg"},
        {"the halves under different prefixes", "x novo-tamanho=10 crc32=0000beef"},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        const std::optional<record::LineReader> reader = record::LineReader::open(checksummed(body));
        // The line itself must open. Only then does the empty answer below come from the
        // fingerprint's own check and not from a refused line.
        ASSERT_TRUE(reader.has_value());
        EXPECT_EQ(reader->fingerprint(), std::nullopt);
    }
}

TEST(RecordLine, ARecordIsCutIntoNumberedLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, std::string>> lines;
        bool tornTail;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, false},
        {"one line", "a\n", {{1, "a"}}, false},
        {"line ends of Windows", "a\r\nb\r\n", {{1, "a"}, {2, "b"}}, false},
        {"empty lines keep their numbers", "a\n\n\r\nb\n", {{1, "a"}, {4, "b"}}, false},
        {"a torn last line is not a line", "a\nb", {{1, "a"}}, true},
        {"a carriage return alone stays", "a\rb\n", {{1, "a\rb"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const record::RecordLines split = record::splitRecord(c.text);
        std::vector<std::pair<int, std::string>> lines;
        for (const record::RecordLine& line : split.lines) lines.emplace_back(line.number, std::string(line.text));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(split.tornTail, c.tornTail);
    }
}

}  // namespace
