/*
 * Each argument is quoted on its own, and the joined text starts with a space, so it can follow
 * the quoted program directly.
 */
#include "install/command_argument.hpp"

namespace renovex {

std::string commandArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One backslash before a quote becomes three: two stand for it, the third escapes the
            // quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Undoubled, a trailing backslash would escape the closing quote.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string commandProgram(const std::string& program) { return "\"" + program + "\""; }

std::string commandArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " " + commandArgument(argument);
    return text;
}

}  // namespace renovex
