#pragma once
// Laying out UTF-8 texts in terminal columns (one column per character:
// the operator's texts are Portuguese).
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

std::size_t displayWidth(std::string_view text);
// The first characters of text that fit in width columns.
std::string truncateToWidth(std::string_view text, std::size_t width);
// Control characters (escape sequences included) would act on the terminal
// instead of showing: they become '?', a tab a space. Line feeds stay.
std::string printable(std::string_view text);
// Paths as a Linux operator writes them: the core forms them the Windows way
// ("/srv/loja\RegMemos.lpd"); every backslash shows as '/'.
std::string withSlashes(std::string_view text);
// Lines of at most width columns: the text's own line feeds, then breaks at
// spaces, and inside words longer than a line.
std::vector<std::string> wrapText(std::string_view text, std::size_t width);
std::string padRight(std::string_view text, std::size_t width);
std::string centred(std::string_view text, std::size_t width);
std::string repeated(std::string_view piece, std::size_t times);

}  // namespace platform::posix
