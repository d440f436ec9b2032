/*
 * Splits a command line in one pass from left to right. The program path comes first under its own
 * rule, then the arguments, where backslashes are only counted until the next character decides
 * what they mean. The count, the quote state and the argument being built carry over between
 * characters, so a branch that writes the backslashes out also resets the count.
 */
#include "command_line.hpp"

namespace platform::posix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    const std::size_t end = commandLine.size();
    std::size_t at = 0;

    // The program path: no escapes at all.
    std::string program;
    if (at < end && commandLine[at] == '"') {
        ++at;
        while (at < end && commandLine[at] != '"') program += commandLine[at++];
        if (at < end) ++at;  // the closing quote
    } else {
        while (at < end && !isBlank(commandLine[at])) program += commandLine[at++];
    }
    arguments.push_back(program);

    while (at < end && isBlank(commandLine[at])) ++at;
    if (at == end) return arguments;

    std::string current;
    // Quotes seen in the current run: 0 outside quotes, 1 inside.
    int quotes = 0;
    std::size_t backslashes = 0;
    while (at < end) {
        char c = commandLine[at];
        if (isBlank(c) && quotes == 0) {
            current.append(backslashes, '\\');
            backslashes = 0;
            arguments.push_back(current);
            current.clear();
            while (at < end && isBlank(commandLine[at])) ++at;
            if (at == end) return arguments;
            continue;
        }
        if (c == '\\') {
            ++backslashes;
            ++at;
            continue;
        }
        if (c == '"') {
            // Three backslashes and a quote: 3 / 2 writes one backslash, and the odd one left
            // makes the quote literal. With two, one is written and the quote groups.
            current.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                current += '"';
            } else {
                ++quotes;
            }
            backslashes = 0;
            ++at;
            // Further quotes in a row: every third one is a literal quote.
            while (at < end && commandLine[at] == '"') {
                if (++quotes == 3) {
                    current += '"';
                    quotes = 0;
                }
                ++at;
            }
            // An empty pair counts to 2 and closes at once, leaving an empty argument that is
            // still added to the list.
            if (quotes == 2) quotes = 0;
            continue;
        }
        current.append(backslashes, '\\');
        backslashes = 0;
        current += c;
        ++at;
    }
    current.append(backslashes, '\\');
    arguments.push_back(current);
    return arguments;
}

}  // namespace platform::posix
