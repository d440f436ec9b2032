/*
 * Splits a command line in one pass, with a single index that each branch moves forward. Blanks
 * outside quotes end an argument, grouping quotes are dropped, and backslashes are special only in
 * a run that ends at a quote. The first word gets no treatment of its own as a program name. A
 * blank line gives no arguments, and a quote left open groups up to the end.
 */
#include "windows_arguments.hpp"

namespace platform::posix {

std::vector<std::string> splitWindowsArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote
                    // groups; 2n+1: n backslashes and a literal quote.
                    argument.append(slashes / 2, '\\');
                    // After an even run the quote stays unread, and the next turn of the loop
                    // handles it as a grouping quote.
                    if (slashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                // Within quotes, a doubled quote is one literal quote and the grouping goes on:
                // "a""b c" gives a"b c.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        // Stored even when empty, so "" on the line counts as an argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace platform::posix
