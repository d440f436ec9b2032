#pragma once
// How the progress window looks on a terminal: its caption in the top
// border, the label centred in its place, the frame with the bar and the
// percentage centred over it. Columns come from the window's twips.
#include <string>
#include <vector>

#include "platform/windows.hpp"

namespace platform::posix {

// Columns of the bar inside a frame of innerColumns: the bar's width in
// twips against the frame's inner width (the frame less 30 twips each side).
int filledColumns(const TwipsRect& bar, const TwipsRect& frame, int innerColumns);

// The window's lines for a terminal of the given width. The bar is drawn
// with full blocks and the percentage over it in reverse video; without
// escapes, with '#' and plain text.
std::vector<std::string> renderProgressWindow(const StatusWindowLayout& state, int columns, bool escapes);

// One line for output that is no terminal: caption, label and percentage.
std::string progressLine(const StatusWindowLayout& state);

}  // namespace platform::posix
