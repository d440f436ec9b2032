// The hive files' text: what a registry editor export of the same keys
// reads, and bytes that come back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "reg_file_format.hpp"
#include "reg_hive.hpp"

namespace reg_file_test {
namespace {

using platform::posix::formatRegFile;
using platform::posix::parseRegFile;
using platform::posix::RegHive;
using platform::posix::RegValue;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// Root name given both to the hives built here and to the parser, which refuses a section under
// another root but ignores the case of the letters.
const std::string kMachine = "HKEY_LOCAL_MACHINE";
const RegHive::Path kProduct{"SOFTWARE", "Norvel", "Lumitape"};

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Creating the key also creates its two parents, so text formatted from this hive has three
// sections, with the value in the last.
RegHive hiveWith(const std::string& valueName, RegValue value) {
    RegHive hive(kMachine);
    hive.create(kProduct);
    hive.setValue(kProduct, valueName, std::move(value));
    return hive;
}

TEST(RegFileText, VersionValueReadsAsTheRegistryEditorWritesIt) {
    // "Versão" in UTF-8 for the name; the data are the five code-page bytes.
    const std::string text = formatRegFile(hiveWith("Vers\xC3\xA3o", RegValue{1, bytes("1.2.1")}));
    // The whole text is compared, so the blank line before each section, parents before children,
    // sections without values and the final line break are all fixed here.
    EXPECT_EQ(text,
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvel]\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvel\\Lumitape]\n"
              "\"Vers\xC3\xA3o\"=\"1.2.1\"\n");
}

TEST(RegFileText, ValueDataTakeTheFormOfTheirTypeAndBytes) {
    // The data as byte strings, turned into values in the loop: GCC 12 at
    // -O2 takes byte vectors built inside a braced table for uninitialised.
    struct Case {
        const char* what;
        std::uint32_t type;
        std::string_view data;
        // The complete line expected in the file, without its line breaks.
        std::string line;
    };
    // Bytes count as Windows-1252: FA is shown as UTF-8 C3 BA, and 80 becomes the unit 20AC,
    // written low byte first as ac,20. Number bytes are little-endian too, so 78 56 34 12 reads
    // 12345678. The sv suffix keeps a NUL inside the data, where a plain literal would end at it.
    const std::vector<Case> cases = {
        {"code-page letter shown in UTF-8", 1, "L\xFAm", "\"v\"=\"L\xC3\xBAm\""},
        {"quote and backslash escaped", 1, "a\"b\\c", "\"v\"=\"a\\\"b\\\\c\""},
        {"no data at all", 1, "", "\"v\"=\"\""},
        // Not printable: UTF-16 units as Windows keeps strings.
        {"line feed", 1, "a\nb", "\"v\"=hex(1):61,00,0a,00,62,00"},
        {"ends with NUL", 1, "1\0"sv, "\"v\"=hex(1):31,00,00,00"},
        {"unassigned code-page byte", 1, "\x81", "\"v\"=hex(1):81,00"},
        {"euro sign among unprintables", 1, "\x80\x09", "\"v\"=hex(1):ac,20,09,00"},
        {"32-bit number", 4, "\x78\x56\x34\x12", "\"v\"=dword:12345678"},
        {"number of the wrong size", 4, "\x01\x02", "\"v\"=hex(4):01,02"},
        {"binary", 3, "\0\xff"sv, "\"v\"=hex:00,ff"},
        {"other type", 0x0b, "\x01", "\"v\"=hex(b):01"},
    };
    for (const Case& c : cases) {
        const RegValue value{c.type, Bytes(c.data.begin(), c.data.end())};
        const std::string text = formatRegFile(hiveWith("v", value));
        // The line breaks on both sides make the match a whole line; without them a longer line
        // with the same beginning would pass.
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << c.what << "\n" << text;
        auto back = parseRegFile(text, kMachine);
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(*back, hiveWith("v", value)) << c.what;
    }
}

TEST(RegFileText, EveryByteOfAStringComesBack) {
    Bytes all;
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    Bytes printableOnly;
    for (int b = 0x20; b < 256; ++b) {
        // Delete and the five bytes to which Windows-1252 gives no character are left out, and
        // starting at 0x20 drops the control characters. Quote and backslash stay in, so escaping
        // has to be undone on reading.
        if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) {
            printableOnly.push_back(static_cast<std::uint8_t>(b));
        }
    }
    // The first set holds control characters, which force the hex(1) form; the second leaves them
    // out. Only the returned bytes are checked, not the form that carried them.
    for (const Bytes& data : {all, printableOnly}) {
        const RegHive hive = hiveWith("v", RegValue{1, data});
        auto back = parseRegFile(formatRegFile(hive), kMachine);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, hive);
    }
}

TEST(RegFileText, LongHexDataIsContinuedOnFollowingLines) {
    const RegHive hive = hiveWith("blob", RegValue{3, Bytes(100, 0xAB)});
    const std::string text = formatRegFile(hive);
    // A hundred bytes need 299 characters of hex and commas, so the data cannot fit on one line. A
    // broken line ends in comma and backslash, and the next starts with two spaces.
    EXPECT_NE(text.find(",\\\n  ab,"), std::string::npos);
    // Each line is measured without its line break but with the continuation backslash, section
    // names included.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 80u);
    }
    auto back = parseRegFile(text, kMachine);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, hive);
}

TEST(RegFileText, HandWrittenFileIsRead) {
    const std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; written by hand\r\n"
        "[hkey_local_machine\\Software\\Norvel\\Lumitape]\r\n"
        "@=\"padr\xC3\xA3o\"\r\n"
        "\"Contador\"=dword:0000002a\r\n"
        "\"Lista\"=hex:01,02,\\\r\n"
        "   03\r\n";
    // The text has a byte order mark, CRLF line ends, a comment, a root in lower case and a
    // continued line with its own indentation. Only the deepest key has a section, yet its parents
    // must exist afterwards.
    auto hive = parseRegFile(text, kMachine);
    ASSERT_TRUE(hive);
    const RegHive::Path product{"SOFTWARE", "NORVEL", "lumitape"};
    ASSERT_TRUE(hive->contains(product));
    ASSERT_TRUE(hive->contains({"software"}));
    ASSERT_NE(hive->value(product, ""), nullptr);
    // The value written as @ is stored under the empty name, and its UTF-8 C3 A3 comes back as the
    // single byte E3.
    EXPECT_EQ(hive->value(product, "")->data, (Bytes{'p', 'a', 'd', 'r', 0xE3, 'o'}));
    ASSERT_NE(hive->value(product, "contador"), nullptr);
    // Hex 2a is 42, kept as four bytes with the lowest first.
    EXPECT_EQ(*hive->value(product, "contador"), (RegValue{4, Bytes{42, 0, 0, 0}}));
    ASSERT_NE(hive->value(product, "LISTA"), nullptr);
    EXPECT_EQ(*hive->value(product, "LISTA"), (RegValue{3, Bytes{1, 2, 3}}));
}

TEST(RegFileText, MalformedFilesAreRefused) {
    const std::string header = "Windows Registry Editor Version 5.00\n";
    // Apart from the two header cases, each text starts with a good header, so the refusal has to
    // come from what follows it. In the unterminated name the second quote closes the name as a=,
    // and b stands where the equals sign is due. Three bytes of hex(1) leave half a UTF-16 unit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n"},
        {"old header", "REGEDIT4\n"},
        {"another hive", header + "[HKEY_CURRENT_USER\\A]\n"},
        {"hive name prefix only", header + "[HKEY_LOCAL_MACHINEX\\A]\n"},
        {"key deletion", header + "[-HKEY_LOCAL_MACHINE\\A]\n"},
        {"value before any key", header + "\"a\"=\"b\"\n"},
        {"unterminated name", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a=\"b\"\n"},
        {"unterminated data", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\n"},
        {"text after the data", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\" x\n"},
        {"no equals sign", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\" \"b\"\n"},
        {"bad hex byte", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:0g\n"},
        {"three-digit hex byte", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:012\n"},
        {"odd UTF-16 string", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex(1):61,00,62\n"},
        {"dword too long", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:123456789\n"},
        {"continuation at the end", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:01,\\\n"},
        {"value deletion", header + "[HKEY_LOCAL_MACHINE\\A]\n\"a\"=-\n"},
    };
    for (const auto& [what, text] : cases) EXPECT_FALSE(parseRegFile(text, kMachine)) << what;
}

// Text with nothing in it needs no header, unlike a file that has sections.
TEST(RegFileText, EmptyFileIsAnEmptyHive) {
    auto hive = parseRegFile("", kMachine);
    ASSERT_TRUE(hive);
    EXPECT_EQ(*hive, RegHive(kMachine));
}

}  // namespace
}  // namespace reg_file_test
