/*
 * Turns words and key=value pairs into one checksummed line of text and back. The writer joins
 * tokens with single spaces, quoting what needs it, and closes the line with the CRC-32 of all
 * before it. The reader checks that sum first and only then splits the body, refusing the whole
 * line at the first malformed token. Splitting the record's text into lines is a separate step
 * that checks no sums.
 */
#include "record/record_format.hpp"

#include <charconv>
#include <cstdio>
#include <span>
#include <utility>

namespace renovex::record {

namespace {

constexpr std::size_t kChecksumWidth = 11;  // " [" + 8 hex digits + "]"

// What may stand without quotes. Space, '=', the quote and the backslash are left out because they
// shape the line: a word "a=b" gets quoted, so it can't come back as key a with value b. The
// reader applies the same test to unquoted text, so writer and reader must change together.
bool isPlain(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view kPlain = "._-,:/+()<>";
    return kPlain.find(c) != std::string_view::npos;
}

// Keys are never quoted or checked when written, so a new key must keep to these characters or its
// line will not read back as a pair.
bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

std::uint32_t crcOf(std::string_view text) {
    Crc32 crc;
    crc.add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return crc.value();
}

// The whole text must be the number: "12a", an empty text and a value too large for the type all
// give nothing.
template <class Number>
std::optional<Number> numberIn(std::string_view text, int base = 10) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// Takes lower case only, as hex8() and the escapes in quoted() write it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the quoted value that opens at `at`, leaving `at` past its closing
// quote; false when the quote is left open or an escape is malformed.
bool unquote(std::string_view body, std::size_t& at, std::string& text) {
    ++at;  // the opening quote
    while (at < body.size()) {
        const char c = body[at++];
        if (c == '"') return true;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (at >= body.size()) return false;
        const char escaped = body[at++];
        switch (escaped) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case '0': text += '\0'; break;
        case 'x': {
            // Both digits must be there before they are read; \x1f then gives 1 * 16 + 15 = 31.
            if (at + 2 > body.size()) return false;
            const int high = hexDigit(body[at]);
            const int low = hexDigit(body[at + 1]);
            if (high < 0 || low < 0) return false;
            text += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default: return false;
        }
    }
    return false;
}

// The line's body when its checksum is its own.
std::optional<std::string_view> checkedBody(std::string_view line) {
    // A line of 11 characters or fewer has no room for a body before its checksum, so an empty
    // body is refused too.
    if (line.size() <= kChecksumWidth) return std::nullopt;
    const std::string_view body = line.substr(0, line.size() - kChecksumWidth);
    const std::string_view checksum = line.substr(line.size() - kChecksumWidth);
    if (checksum.substr(0, 2) != " [" || checksum.back() != ']') return std::nullopt;
    const std::string_view digits = checksum.substr(2, 8);
    // Checked here because the base 16 conversion would also take capital letters, which the
    // writer never produces.
    for (char c : digits) {
        if (hexDigit(c) < 0) return std::nullopt;
    }
    const std::optional<std::uint32_t> sum = numberIn<std::uint32_t>(digits, 16);
    if (!sum || *sum != crcOf(body)) return std::nullopt;
    return body;
}

}  // namespace

// Gives back plain text unchanged and puts the rest in quotes with escapes that unquote() undoes.
// Line ends are escaped, so a value can't break its line in two. An empty text becomes a pair of
// quotes, without which an empty word would vanish between the spaces.
std::string quoted(std::string_view text) {
    bool plain = !text.empty();
    for (char c : text) plain = plain && isPlain(c);
    if (plain) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            // The byte is compared unsigned, so accented letters, whose bytes are 0x80 and above,
            // are not taken for control characters and go through as they are.
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

void LineWriter::word(std::string_view text) {
    add(quoted(text));
}

void LineWriter::value(std::string_view key, std::string_view text) {
    add(std::string(key) + "=" + quoted(text));
}

void LineWriter::number(std::string_view key, std::int64_t number) {
    add(std::string(key) + "=" + std::to_string(number));
}

// Writes two pairs under one prefix, which lets a line carry several fingerprints without
// repeating a key. LineReader::fingerprint() needs the same prefix to find them.
void LineWriter::fingerprint(const FileFingerprint& fingerprint, std::string_view prefix) {
    number(std::string(prefix) + "tamanho", fingerprint.length);
    value(std::string(prefix) + "crc32", hex8(fingerprint.crc32));
}

// The sum covers the text up to, but not including, the space before the bracket, just the part
// checkedBody() cuts off. The writer's own text stays unchanged.
std::string LineWriter::closed() const {
    return text_ + " [" + hex8(crcOf(text_)) + "]";
}

void LineWriter::add(const std::string& token) {
    text_ += (text_.empty() ? "" : " ") + token;
}

std::optional<LineReader> LineReader::open(std::string_view line) {
    const std::optional<std::string_view> body = checkedBody(line);
    if (!body) return std::nullopt;
    LineReader reader;
    if (!reader.split(*body)) return std::nullopt;
    return reader;
}

// Sorts the tokens into words, kept in order, and values by key. Extra spaces between tokens are
// skipped.
bool LineReader::split(std::string_view body) {
    std::size_t at = 0;
    while (at < body.size()) {
        if (body[at] == ' ') {
            ++at;
            continue;
        }
        std::string key;
        std::size_t keyEnd = at;
        while (keyEnd < body.size() && isKeyCharacter(body[keyEnd])) ++keyEnd;
        // A run of key characters counts as a key only when '=' follows at once; otherwise the
        // position has not moved and the same characters are read again as a word.
        if (keyEnd > at && keyEnd < body.size() && body[keyEnd] == '=') {
            key = std::string(body.substr(at, keyEnd - at));
            at = keyEnd + 1;
        }
        std::string text;
        if (at < body.size() && body[at] == '"') {
            if (!unquote(body, at, text)) return false;
            // A closing quote must end its token, so text stuck to it refuses the line.
            if (at < body.size() && body[at] != ' ') return false;
        } else {
            while (at < body.size() && body[at] != ' ') {
                if (!isPlain(body[at])) return false;
                text += body[at++];
            }
        }
        if (key.empty()) words_.push_back(std::move(text));
        else if (!values_.emplace(std::move(key), std::move(text)).second) return false;
    }
    return true;
}

// The count must not exceed the number of words held, as nothing here checks it.
void LineReader::dropWords(std::size_t count) {
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(count));
}

const std::string* LineReader::value(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

// Nothing both when the key is absent and when its text is no whole number; a caller that must
// tell them apart has to ask value() first.
std::optional<std::int64_t> LineReader::number(const std::string& key) const {
    const std::string* text = value(key);
    return text ? numberIn<std::int64_t>(*text) : std::nullopt;
}

// Both halves must be present and well formed, with no negative length and exactly eight digits in
// the sum, or there is no fingerprint at all.
std::optional<FileFingerprint> LineReader::fingerprint(const std::string& prefix) const {
    const std::optional<std::int64_t> length = number(prefix + "tamanho");
    const std::string* crc = value(prefix + "crc32");
    if (!length || *length < 0 || crc == nullptr || crc->size() != 8) return std::nullopt;
    const std::optional<std::uint32_t> sum = numberIn<std::uint32_t>(*crc, 16);
    if (!sum) return std::nullopt;
    return FileFingerprint{*length, *sum};
}

// The lines returned are views into the given text, which must outlive them.
RecordLines splitRecord(std::string_view text) {
    RecordLines split;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // A crash cut the last line short: the change it announced never began.
            split.tornTail = true;
            break;
        }
        ++number;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) split.lines.push_back(RecordLine{number, line});
        start = end + 1;
    }
    return split;
}

}  // namespace renovex::record
