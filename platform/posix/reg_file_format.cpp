/*
 * Writes a registry hive as .reg text and reads such text back. formatRegFile walks the keys and
 * has formatData choose quoted text, dword or a hex list for each value. parseRegFile draws lines
 * from one Lines cursor, which hexBytes also advances, and fills a new hive; a line it cannot
 * parse makes the whole result nullopt. Strings are code-page bytes in the hive, UTF-8 inside
 * quotes and little-endian UTF-16 units in a hex list, so both directions convert between these
 * forms.
 */
#include "reg_file_format.hpp"

#include <cstdint>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/registry.hpp"

namespace platform::posix {
namespace {

constexpr std::size_t kHexLineWidth = 76;

// The code point of a code-page byte (the code page maps each byte to one).
char32_t codePointOfByte(std::uint8_t byte) {
    const std::string utf8 = cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
    auto lead = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 1) return lead;
    // The code page has no character above U+FFFF, so three bytes are the longest case: 0x80, the
    // euro sign, comes as E2 82 AC and gives 2, then 0x82, then 0x20AC.
    char32_t cp = utf8.size() == 2 ? (lead & 0x1F) : (lead & 0x0F);
    for (std::size_t i = 1; i < utf8.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return cp;
}

// The way back from codePointOfByte: the unit is spelled in UTF-8 and the code-page conversion
// finds its byte, so 0x20AC becomes E2 82 AC and then 0x80.
std::uint8_t byteOfUnit(char16_t unit) {
    std::string utf8;
    if (unit < 0x80) {
        return static_cast<std::uint8_t>(unit);
    } else if (unit < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
    } else {
        utf8 = {static_cast<char>(0xE0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
                static_cast<char>(0x80 | (unit & 0x3F))};
    }
    // A character without a code-page byte becomes '?', as the A calls give it.
    return static_cast<std::uint8_t>(utf8ToCp1252(utf8)[0]);
}

// One byte that fails here sends the whole string to a hex list in formatData. Inside quotes a
// line feed would end the line for the reader, which works line by line.
bool isPrintableByte(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) return false;
    // The five bytes the code page leaves unassigned stand for C1 controls.
    return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// nameWidth is what already stands on the line before the prefix. An empty list leaves the bare
// prefix, which hexBytes reads back as no bytes.
std::string hexList(std::string prefix, const std::vector<std::uint8_t>& bytes, std::size_t nameWidth) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = prefix;
    std::size_t lineLength = nameWidth + prefix.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
        lineLength += 2;
        // No comma follows the last byte, because hexBytes refuses a list that ends in one.
        if (i + 1 < bytes.size()) {
            out += ',';
            ++lineLength;
            // Tested after the comma, so a break never splits a byte. A byte with its comma adds
            // 3, so a line that was still below the limit reaches 78 at most, plus the backslash.
            if (lineLength >= kHexLineWidth) {
                out += "\\\n  ";
                // The two spaces that indent the continuation line.
                lineLength = 2;
            }
        }
    }
    return out;
}

std::string typeTag(std::uint32_t type) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    // Runs at least once, so type 0 still gets a digit: "hex(0):".
    do {
        digits.insert(digits.begin(), kDigits[type & 0xF]);
        type >>= 4;
    } while (type != 0);
    return "hex(" + digits + "):";
}

std::string formatData(const RegValue& value, std::size_t nameWidth) {
    const auto& data = value.data;
    if (value.type == kRegString) {
        bool printable = true;
        for (std::uint8_t byte : data) printable = printable && isPrintableByte(byte);
        if (printable) return quoted(cp1252ToUtf8(std::string(data.begin(), data.end())));
        std::vector<std::uint8_t> units;
        for (std::uint8_t byte : data) {
            char32_t cp = codePointOfByte(byte);
            // Low byte first, as UTF-16 little-endian: 0x0A is written 0a,00 and 0x80, being
            // U+20AC, is written ac,20.
            units.push_back(static_cast<std::uint8_t>(cp & 0xFF));
            units.push_back(static_cast<std::uint8_t>(cp >> 8));
        }
        return hexList(typeTag(kRegString), units, nameWidth);
    }
    // A dword value of any other size falls through to the typed hex list, which keeps its bytes
    // as they are.
    if (value.type == kRegDword && data.size() == 4) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out = "dword:";
        // The data holds the low byte first and the text shows the high byte first, so the index
        // runs from 3 down to 0: 01 00 00 00 becomes dword:00000001.
        for (std::size_t i = 4; i-- > 0;) {
            out += kDigits[data[i] >> 4];
            out += kDigits[data[i] & 0xF];
        }
        return out;
    }
    if (value.type == kRegBinary) return hexList("hex:", data, nameWidth);
    return hexList(typeTag(value.type), data, nameWidth);
}

std::string keyLine(const std::string& root, const RegHive::Path& path) {
    std::string line = "[" + root;
    for (const std::string& part : path) line += "\\" + part;
    return line + "]";
}

// ---- reading ----

class Lines {
public:
    // The lines handed out are views into this text, which must outlive them. A final line feed
    // gives no extra empty line: "a\n" yields "a" and then nullopt.
    explicit Lines(std::string_view text) : text_(text) {}
    std::optional<std::string_view> next() {
        if (text_.empty()) return std::nullopt;
        std::size_t feed = text_.find('\n');
        std::string_view line = text_.substr(0, feed);
        text_.remove_prefix(feed == std::string_view::npos ? text_.size() : feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    std::string_view text_;
};

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && foldCase(text.substr(0, prefix.size())) == foldCase(prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text at the start of rest, with \\ and \" undone; rest moves past it.
std::optional<std::string> takeQuoted(std::string_view& rest) {
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"')) {
            out += rest[++i];
        } else if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            return out;
        } else {
            out += rest[i];
        }
    }
    // No closing quote: rest is left where it was.
    return std::nullopt;
}

std::optional<std::uint32_t> hexNumber(std::string_view digits) {
    // Nine digits would not fit 32 bits. Fewer than eight are accepted, so dword:1 reads as 1.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : digits) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        number = (number << 4) | static_cast<std::uint32_t>(d);
    }
    return number;
}

// Comma-separated two-digit bytes; a trailing backslash continues the list
// on the next line.
std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view list, Lines& lines) {
    std::string joined;
    for (;;) {
        std::string_view part = trim(list);
        // The pieces are joined before any byte is read: "01,\" followed by "  02" becomes
        // "01,02", the indentation having been trimmed.
        if (!part.empty() && part.back() == '\\') {
            joined += part.substr(0, part.size() - 1);
            auto more = lines.next();
            if (!more) return std::nullopt;
            list = *more;
            continue;
        }
        joined += part;
        break;
    }
    std::vector<std::uint8_t> bytes;
    std::string_view rest = joined;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view item = trim(rest.substr(0, comma));
        // A doubled comma leaves an empty item, which fails here.
        if (item.size() != 2 || hexDigit(item[0]) < 0 || hexDigit(item[1]) < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(hexDigit(item[0]) * 16 + hexDigit(item[1])));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
        // A comma with nothing after it would otherwise end the loop unnoticed.
        if (trim(rest).empty()) return std::nullopt;
    }
    return bytes;
}

std::optional<RegValue> parseData(std::string_view data, Lines& lines) {
    data = trim(data);
    if (!data.empty() && data.front() == '"') {
        auto text = takeQuoted(data);
        // Anything but blanks after the closing quote fails the value.
        if (!text || !trim(data).empty()) return std::nullopt;
        const std::string bytes = utf8ToCp1252(*text);
        return RegValue{kRegString, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    }
    if (startsWithIgnoringCase(data, "dword:")) {
        auto number = hexNumber(data.substr(6));
        if (!number) return std::nullopt;
        // Low byte first, the order formatData reads it in.
        return RegValue{kRegDword,
                        {static_cast<std::uint8_t>(*number), static_cast<std::uint8_t>(*number >> 8),
                         static_cast<std::uint8_t>(*number >> 16), static_cast<std::uint8_t>(*number >> 24)}};
    }
    std::uint32_t type = kRegBinary;
    if (startsWithIgnoringCase(data, "hex:")) {
        data.remove_prefix(4);
    } else if (startsWithIgnoringCase(data, "hex(")) {
        std::size_t close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        auto tag = hexNumber(data.substr(4, close - 4));
        if (!tag) return std::nullopt;
        type = *tag;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = hexBytes(data, lines);
    if (!bytes) return std::nullopt;
    if (type != kRegString) return RegValue{type, std::move(*bytes)};
    // Two bytes make one UTF-16 unit, so an odd count leaves half a character.
    if (bytes->size() % 2 != 0) return std::nullopt;
    RegValue text{kRegString, {}};
    for (std::size_t i = 0; i < bytes->size(); i += 2) {
        // ac,20 gives 0xAC | 0x20 << 8 = 0x20AC, stored as the byte 0x80.
        text.data.push_back(byteOfUnit(static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8))));
    }
    return text;
}

std::optional<RegHive::Path> parseKeyLine(std::string_view line, const std::string& rootName) {
    // The caller has seen the opening '['. A '-' after it marks a key to delete in .reg files,
    // which is refused here.
    if (line.size() < 2 || line.back() != ']' || line[1] == '-') return std::nullopt;
    std::string_view inner = line.substr(1, line.size() - 2);
    if (!startsWithIgnoringCase(inner, rootName)) return std::nullopt;
    inner.remove_prefix(rootName.size());
    // The root name must end here or go on with a backslash: with root ABC, [ABCD] is refused.
    if (!inner.empty() && inner.front() != '\\') return std::nullopt;
    return RegHive::splitPath(inner);
}

}  // namespace

std::string formatRegFile(const RegHive& hive) {
    std::string out = std::string(kRegFileHeader) + "\n";
    for (const auto& [folded, key] : hive.keys()) {
        // The root is left out while it has no values. Other empty keys get their line, since
        // parseRegFile creates a key from that line alone.
        if (key.path.empty() && key.values.empty()) continue;
        out += '\n';
        out += keyLine(hive.rootName(), key.path);
        out += '\n';
        for (const auto& [foldedName, named] : key.values) {
            std::string name = named.name.empty() ? "@" : quoted(named.name);
            // The 1 counts the '=', so that hexList breaks its first line at the right column.
            out += name + "=" + formatData(named.value, name.size() + 1) + "\n";
        }
    }
    return out;
}

std::optional<RegHive> parseRegFile(std::string_view text, const std::string& rootName) {
    // A UTF-8 byte order mark would otherwise make the header line differ.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    RegHive hive(rootName);
    Lines lines(text);
    bool sawHeader = false;
    std::optional<RegHive::Path> current;
    while (auto raw = lines.next()) {
        std::string_view line = trim(*raw);
        if (line.empty() || line.front() == ';') continue;
        if (!sawHeader) {
            if (line != kRegFileHeader) return std::nullopt;
            sawHeader = true;
            continue;
        }
        if (line.front() == '[') {
            current = parseKeyLine(line, rootName);
            if (!current) return std::nullopt;
            // Created at once, so a key without values survives a round trip.
            hive.create(*current);
            continue;
        }
        // A value line before the first key line has no key to belong to.
        if (!current) return std::nullopt;
        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            auto quotedName = takeQuoted(line);
            // The unnamed value is spelled only as @, so an empty quoted name is refused.
            if (!quotedName || quotedName->empty()) return std::nullopt;
            name = *quotedName;
        }
        line = trim(line);
        if (line.empty() || line.front() != '=') return std::nullopt;
        // Takes lines along: a continued hex list uses up its further lines before this loop asks
        // for the next.
        auto value = parseData(line.substr(1), lines);
        if (!value) return std::nullopt;
        hive.setValue(*current, name, std::move(*value));
    }
    // An empty file is an empty hive; anything else must carry the header.
    if (!sawHeader && !trim(text).empty()) return std::nullopt;
    return hive;
}

}  // namespace platform::posix
