/*
 * Measures, cuts, wraps and pads UTF-8 text, counting each byte that is not a continuation byte as
 * one column. wrapText joins the pieces: it cleans the text with printable, splits it at line
 * feeds and lets takeLine cut each paragraph. The functions share no state, and cuts fall in front
 * of a character's first byte.
 */
#include "text_layout.hpp"

namespace platform::posix {
namespace {

// Bytes of the form 10xxxxxx continue a character: "ã" is C3 A3, and only C3 counts as a column.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Splits off the longest prefix of at most width columns, preferring a
// break at a space.
std::string_view takeLine(std::string_view& rest, std::size_t width) {
    if (displayWidth(rest) <= width) {
        std::string_view all = rest;
        rest = {};
        return all;
    }
    std::size_t end = 0;
    std::size_t columns = 0;
    std::size_t lastSpace = std::string_view::npos;
    while (end < rest.size()) {
        std::size_t next = end + 1;
        while (next < rest.size() && isContinuation(rest[next])) ++next;
        if (columns == width) break;
        if (rest[end] == ' ') lastSpace = end;
        ++columns;
        end = next;
    }
    // A space just past the full width is a break too: "abc def" at width 3 gives "abc" and leaves
    // "def".
    if (end < rest.size() && rest[end] == ' ') lastSpace = end;
    std::string_view line;
    // A break at a space at position 0 would give an empty line, so the text is then cut at the
    // full width. The space broken at is dropped, and further spaces stay in the rest.
    if (lastSpace != std::string_view::npos && lastSpace > 0) {
        line = rest.substr(0, lastSpace);
        rest.remove_prefix(lastSpace + 1);
    } else {
        line = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    return line;
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        if (!isContinuation(c)) ++width;
    }
    return width;
}

std::string truncateToWidth(std::string_view text, std::size_t width) {
    std::size_t columns = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if (!isContinuation(text[end])) {
            // Tested only at a first byte, so the last character kept has all its continuation
            // bytes.
            if (columns == width) break;
            ++columns;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t') {
            out += ' ';
        } else if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            out += '?';
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // C1 controls (U+0080..U+009F) start sequences on some terminals.
            out += '?';
            // Skips the second byte so that the pair gives a single '?': C2 9B becomes '?', while
            // C2 A0 is kept as it is.
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string withSlashes(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::vector<std::string> wrapText(std::string_view text, std::size_t width) {
    // At width 0 takeLine would take nothing and the loop over a paragraph would never end.
    if (width == 0) width = 1;
    std::vector<std::string> lines;
    const std::string clean = printable(text);
    // The views below point into clean, which must live until the lines are copied out.
    std::string_view all = clean;
    for (;;) {
        std::size_t feed = all.find('\n');
        std::string_view paragraph = all.substr(0, feed);
        // Blank lines are kept: "a\n" gives "a" and an empty line, and an empty text gives one
        // empty line.
        if (paragraph.empty()) lines.emplace_back();
        while (!paragraph.empty()) lines.emplace_back(takeLine(paragraph, width));
        if (feed == std::string_view::npos) break;
        all.remove_prefix(feed + 1);
    }
    return lines;
}

std::string padRight(std::string_view text, std::size_t width) {
    std::string out(text);
    std::size_t used = displayWidth(text);
    if (used < width) out.append(width - used, ' ');
    return out;
}

std::string centred(std::string_view text, std::size_t width) {
    // Cutting first keeps the subtractions below from wrapping under zero. An odd column goes to
    // the right: "ab" in 5 columns gets 1 space before and 2 after.
    std::string fitted = truncateToWidth(text, width);
    std::size_t used = displayWidth(fitted);
    std::size_t left = (width - used) / 2;
    return std::string(left, ' ') + fitted + std::string(width - used - left, ' ');
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace platform::posix
