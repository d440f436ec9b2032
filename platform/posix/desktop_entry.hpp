#pragma once
// Desktop Entry files (freedesktop.org): the autostart entry of a program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// A string value: backslash, line feed, tab and carriage return escaped,
// a leading space kept as \s.
std::string escapeStringValue(std::string_view text);
// The Exec value: arguments that hold reserved characters quoted (with ",
// `, $ and \ escaped inside), % doubled, then escaped as a string value.
std::string execValue(const std::vector<std::string>& arguments);

struct DesktopEntry {
    std::string name;
    std::string program;  // absolute path
    std::vector<std::string> arguments;
    std::string workingFolder;
};
// The file's text; nothing when a text is not valid UTF-8 (the format
// allows nothing else).
std::optional<std::string> desktopEntryText(const DesktopEntry& entry);

}  // namespace platform::posix
