// The transcript's line formats, shared by the scripted platform and the
// tests that write expected lines.
#include <charconv>
#include <cstdio>

#include "platform/codepage.hpp"
#include "scripted_platform.hpp"

namespace testsupport {

// Turns message boxes, windows, folder choices, settings, shell links and registry data into the
// fixed text of transcript lines. Small functions name the enum values and escape or format single
// values, and the line builders join those pieces, so expected and recorded lines agree only while
// both are built here. Many lines begin with a kind followed by a colon and a space, which kindOf
// cuts off again for filtering. Changing a separator or a word changes the text that tests
// compare.
std::string buttonsName(platform::Buttons buttons) {
    switch (buttons) {
    case platform::Buttons::Ok: return "OK";
    case platform::Buttons::OkCancel: return "OKCancel";
    case platform::Buttons::YesNo: return "YesNo";
    case platform::Buttons::YesNoCancel: return "YesNoCancel";
    case platform::Buttons::AbortRetryIgnore: return "AbortRetryIgnore";
    case platform::Buttons::RetryCancel: return "RetryCancel";
    }
    // The switch has no default, which lets compilers warn about an enumerator without a case; a
    // value outside the enumeration ends here.
    return "?";
}

std::string iconName(platform::Icon icon) {
    switch (icon) {
    case platform::Icon::None: return "none";
    case platform::Icon::Exclamation: return "exclamation";
    case platform::Icon::Information: return "information";
    case platform::Icon::Question: return "question";
    case platform::Icon::Stop: return "stop";
    }
    return "?";
}

std::string answerName(platform::Answer answer) {
    switch (answer) {
    case platform::Answer::Ok: return "OK";
    case platform::Answer::Cancel: return "Cancel";
    case platform::Answer::Yes: return "Yes";
    case platform::Answer::No: return "No";
    case platform::Answer::Abort: return "Abort";
    case platform::Answer::Retry: return "Retry";
    case platform::Answer::Ignore: return "Ignore";
    }
    return "?";
}

std::string escapeLineFeeds(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

std::string twipsText(float twips) {
    if (twips == 0.0f) return "0";  // also for -0
    char buffer[64];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // float, with no exponent: 1500 becomes "1500" and 0.5 becomes "0.5". Even the largest float,
    // with 39 digits, fits the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, twips, std::chars_format::fixed);
    if (result.ec != std::errc{}) return "?";
    return std::string(buffer, result.ptr);
}

std::string boxDescription(const platform::MessageBox& box) {
    // Whatever is neither First nor Second is written as 3.
    const char* defaultNumber = box.defaultButton == platform::DefaultButton::First    ? "1"
                                : box.defaultButton == platform::DefaultButton::Second ? "2"
                                                                                       : "3";
    // A box without a title shows "(program)", which differs from an empty title. For example:
    // "box: Go on? | title=(program) | YesNo | question | default=2".
    return "box: " + escapeLineFeeds(box.text) + " | title=" +
           (box.title ? escapeLineFeeds(*box.title) : std::string("(program)")) + " | " +
           buttonsName(box.buttons) + " | " + iconName(box.icon) + " | default=" + defaultNumber;
}

std::string boxLine(const platform::MessageBox& box, platform::Answer answer) {
    // Built on boxDescription, as the unanswered form is, so the two differ only after the arrow.
    return boxDescription(box) + " -> " + answerName(answer);
}

std::string unansweredBoxLine(const platform::MessageBox& box) { return boxDescription(box) + " -> (unanswered)"; }

std::string windowShowLine(const platform::StatusWindowLayout& layout) {
    // The bar is written as left, top, width, height, in twips.
    return "window: show caption=" + layout.caption + " label=" + layout.fileLabelText +
           " percent=" + layout.barFrameText + " bar=" + twipsText(layout.bar.left) + "," +
           twipsText(layout.bar.top) + "," + twipsText(layout.bar.width) + "," + twipsText(layout.bar.height);
}

std::string folderLine(std::string_view title, const std::optional<std::string>& chosen) {
    // No choice is written as "cancel"; a chosen folder appears as it is.
    return "folder: " + std::string(title) + " -> " + (chosen ? *chosen : std::string("cancel"));
}

std::string folderFailureLine(std::string_view title, const platform::Failure& failure) {
    return "folder: " + std::string(title) + " -> failure " + failure.description();
}

std::string registryDataText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        // Control bytes, quotes and backslashes are escaped, so a backslash in the result always
        // starts an escape. The bytes 41 00 22 become A\x00\x22.
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
            char escaped[8];
            // Two digits are always written, so an escape takes four characters plus the NUL and
            // its end is clear even when a hex digit follows.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            text += escaped;
        } else if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // Windows-1252 uses one byte per character, so bytes can be converted singly: E7
            // becomes "ç", two bytes in UTF-8.
            text += platform::cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
        }
    }
    return text;
}

std::string settingLine(std::string_view application, std::string_view section, std::string_view key,
                        std::string_view value) {
    return "setting: " + std::string(application) + "\\" + std::string(section) + "\\" + std::string(key) +
           " = " + std::string(value);
}

std::string shellLinkCall(std::string_view folder, std::string_view name, std::string_view path,
                          std::string_view arguments) {
    // Kept apart from shellLinkLine so the call can also be written without a result.
    return "shell: fCreateShellLink " + std::string(folder) + " | " + std::string(name) + " | " +
           std::string(path) + " | " + std::string(arguments);
}

std::string shellLinkLine(std::string_view folder, std::string_view name, std::string_view path,
                          std::string_view arguments, std::int32_t result) {
    return shellLinkCall(folder, name, path, arguments) + " -> " + std::to_string(result);
}

std::string failedLine(std::string_view line, platform::ErrorNumber number) {
    // Appends the number to a finished line: "events" with error 5 becomes "events (failed 5)".
    // The start is untouched, so kindOf still finds the kind of a line that has one before a
    // colon.
    return std::string(line) + " (failed " + std::to_string(static_cast<int>(number)) + ")";
}

std::string_view kindOf(std::string_view line) {
    // Only the first colon followed by a space counts: "box: a: b" gives "box", and "end program"
    // is returned whole. The result is a view into the argument, so the line must outlive it.
    const std::size_t colon = line.find(": ");
    return colon == std::string_view::npos ? line : line.substr(0, colon);
}

}  // namespace testsupport
