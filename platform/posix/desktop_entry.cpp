/*
 * Builds the text of a desktop entry that starts a program in a terminal. The texts are checked as
 * UTF-8 first, then the command goes through three layers: quoting of each argument, doubling of
 * percent signs, and the escaping that applies to any string value. A reader undoes them in
 * reverse, so their order must stay.
 */
#include "desktop_entry.hpp"

namespace platform::posix {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
        } else if (lead >= 0x80) {
            return false;
        }
        // A sequence cut off by the end fails here, before the loop could read past the text: E2
        // as the last byte needs two more, and 2 >= 1.
        if (extra >= text.size() - i) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string quotedArgument(std::string_view argument) {
    // An empty argument needs the quotes too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos) return std::string(argument);
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string escapeStringValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a leading space is written as \s, since blanks right after the equals sign are
        // ignored when the entry is read.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += text[i];
        }
    }
    return out;
}

// The argument 50% $x becomes "50% \$x" by quoting, "50%% \$x" by doubling, and "50%% \\$x" by the
// final escaping.
std::string execValue(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        for (char c : quotedArgument(argument)) {
            if (c == '%') line += '%';
            line += c;
        }
    }
    return escapeStringValue(line);
}

std::optional<std::string> desktopEntryText(const DesktopEntry& entry) {
    bool valid = isValidUtf8(entry.name) && isValidUtf8(entry.program) && isValidUtf8(entry.workingFolder);
    for (const std::string& argument : entry.arguments) valid = valid && isValidUtf8(argument);
    if (!valid) return std::nullopt;
    std::vector<std::string> command{entry.program};
    command.insert(command.end(), entry.arguments.begin(), entry.arguments.end());
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + escapeStringValue(entry.name) + "\n";
    text += "Exec=" + execValue(command) + "\n";
    if (!entry.workingFolder.empty()) text += "Path=" + escapeStringValue(entry.workingFolder) + "\n";
    // The store's programs talk to the operator through a terminal here.
    text += "Terminal=true\n";
    return text;
}

}  // namespace platform::posix
