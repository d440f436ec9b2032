/*
 * Lays the status window out as rows of text. renderProgressWindow picks one scale in twips per
 * column, turns the edges of the label and the frame into columns with it, and pads each row to
 * the client width between two borders. The row inside the frame comes from barRow, which asks
 * filledColumns how far the bar reaches. progressLine needs no layout and joins the three texts.
 */
#include "progress_view.hpp"

#include <algorithm>
#include <cmath>

#include "text_layout.hpp"

namespace platform::posix {
namespace {

// 75 twips a column keeps the window about 48 columns wide.
constexpr float kTwipsPerColumn = 75;
constexpr float kFrameInsets = 60;

struct Columns {
    float twipsPerColumn;
    int at(float twips) const { return static_cast<int>(std::lround(twips / twipsPerColumn)); }
    // The difference of two rounded edges, not a rounded width, so that neighbouring spans meet:
    // at 75 twips a column, left 30 and width 90 give 2 - 0 = 2, though 90 alone would round to 1.
    int span(float left, float width) const { return std::max(at(left + width) - at(left), 0); }
};

std::size_t count(int columns) { return static_cast<std::size_t>(std::max(columns, 0)); }

std::string barRow(const StatusWindowLayout& state, int inner, bool escapes) {
    const int filled = filledColumns(state.bar, state.barFrame, inner);
    // One cell per column; the percentage is laid over the bar's cells.
    std::vector<std::string> cells(count(inner), " ");
    const std::string text = truncateToWidth(printable(state.barFrameText), count(inner));
    // Relies on the truncation above: a text wider than inner would make this unsigned subtraction
    // wrap.
    std::size_t column = (count(inner) - displayWidth(text)) / 2;
    for (std::size_t i = 0; i < text.size(); ++column) {
        // A cell takes a whole UTF-8 character with its continuation bytes, so an escape sequence
        // never lands inside one.
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        cells[column] = text.substr(i, next - i);
        i = next;
    }
    // The bar's cells are filled blocks; the percentage over the bar shows
    // inverted, cut out of it.
    std::string row;
    bool inverted = false;
    for (int i = 0; i < inner; ++i) {
        const std::string& cell = cells[count(i)];
        const bool onBar = i < filled;
        const bool invert = escapes && onBar && cell != " ";
        // Written only where the state changes, so a run of inverted cells shares one pair of
        // sequences.
        if (invert != inverted) row += invert ? "\x1b[7m" : "\x1b[27m";
        inverted = invert;
        if (onBar && cell == " ") {
            row += escapes ? "\u2588" : "#";
        } else {
            row += cell;
        }
    }
    if (inverted) row += "\x1b[27m";
    return row;
}

}  // namespace

int filledColumns(const TwipsRect& bar, const TwipsRect& frame, int innerColumns) {
    const float full = frame.width - kFrameInsets;
    // Negated so that a NaN width ends here too.
    if (!(full > 0) || innerColumns <= 0) return 0;
    const float share = bar.width / full;
    if (!(share > 0)) return 0;
    const float columns = std::round(share * static_cast<float>(innerColumns));
    // Compared as float before the cast, so a huge share cannot overflow the int. A frame of 3060
    // and a bar of 1500 give 1500 / 3000 = 0.5, or 20 of 40 columns.
    return columns >= static_cast<float>(innerColumns) ? innerColumns : static_cast<int>(columns);
}

std::vector<std::string> renderProgressWindow(const StatusWindowLayout& state, int columns, bool escapes) {
    // Borders take two columns; one more stays free so no line wraps.
    const float available = static_cast<float>(std::max(columns - 3, 10));
    // A window too wide for the terminal gets more twips per column: 6000 twips on 63 columns
    // leave 60 available, so 100 instead of 75, and a client of 60 columns instead of 80.
    const Columns grid{std::max(kTwipsPerColumn, state.clientWidth / available)};
    const int client = grid.at(state.clientWidth);
    const int labelLeft = std::min(grid.at(state.fileLabel.left), client);
    const int labelWidth = std::min(grid.span(state.fileLabel.left, state.fileLabel.width), client - labelLeft);
    const int frameLeft = std::min(grid.at(state.barFrame.left), client);
    // At least 2 for the frame's own sides, so inner is never negative.
    const int frameWidth = std::max(std::min(grid.span(state.barFrame.left, state.barFrame.width), client - frameLeft), 2);
    const int inner = frameWidth - 2;

    auto inside = [&](const std::string& content, std::size_t width) {
        // The caller passes the visible width, since content.size() also counts escape sequences
        // and the extra bytes of UTF-8 characters.
        return "|" + content + std::string(count(client) - std::min(width, count(client)), ' ') + "|";
    };
    const std::string caption = truncateToWidth(printable(state.caption), count(client - 3));
    std::vector<std::string> lines;
    lines.push_back("+- " + caption + " " + repeated("-", count(client - 3) - displayWidth(caption)) + "+");
    lines.push_back(inside("", 0));
    lines.push_back(inside(std::string(count(labelLeft), ' ') +
                               centred(printable(state.fileLabelText), count(labelWidth)),
                           count(labelLeft + labelWidth)));
    lines.push_back(inside("", 0));
    const std::string frameEdge = std::string(count(frameLeft), ' ') + "+" + repeated("-", count(inner)) + "+";
    lines.push_back(inside(frameEdge, count(frameLeft + frameWidth)));
    lines.push_back(inside(std::string(count(frameLeft), ' ') + "|" + barRow(state, inner, escapes) + "|",
                           count(frameLeft + frameWidth)));
    lines.push_back(inside(frameEdge, count(frameLeft + frameWidth)));
    std::string bottom = "+";
    bottom += repeated("-", count(client));
    bottom += '+';
    lines.push_back(bottom);
    return lines;
}

std::string progressLine(const StatusWindowLayout& state) {
    std::string line = "[";
    line += printable(state.caption);
    line += "] ";
    line += printable(state.fileLabelText);
    line += ' ';
    line += printable(state.barFrameText);
    return line;
}

}  // namespace platform::posix
