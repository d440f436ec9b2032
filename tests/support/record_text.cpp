/*
 * Two independent filters, one over a whole text and one over a list of transcript lines. The
 * second has to remember the opens it dropped, because a close line does not say how its file was
 * opened.
 */
#include "support/record_text.hpp"

#include <set>

namespace testsupport {

std::string withoutChecksums(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        std::string line = text.substr(start, end - start);
        const std::size_t mark = line.rfind(" [");
        // The 11 characters are a blank, two brackets and eight between them, as in " [1a2b3c4d]".
        // A bracketed ending of another length stays.
        if (mark != std::string::npos && line.size() - mark == 11 && line.back() == ']') line.resize(mark);
        out += line + (ended ? "\n" : "");
        start = end + 1;
    }
    return out;
}

std::vector<std::string> withoutByteFiles(const std::vector<std::string>& fileLines) {
    const std::string open = "file: open ";
    const std::string close = "file: close ";
    const std::string bytes = " (bytes)";
    const std::string reading = " (reading)";
    // A multiset, since one path can be open several times at once.
    std::multiset<std::string> openByteFiles;
    std::vector<std::string> kept;
    for (const std::string& line : fileLines) {
        if (line.starts_with(open) && (line.ends_with(bytes) || line.ends_with(reading))) {
            const std::size_t kind = line.ends_with(bytes) ? bytes.size() : reading.size();
            openByteFiles.insert(line.substr(open.size(), line.size() - open.size() - kind));
            continue;
        }
        if (line.starts_with(close)) {
            const auto found = openByteFiles.find(line.substr(close.size()));
            if (found != openByteFiles.end()) {
                // Erasing by iterator takes out one opening; erasing by value would take out all
                // those of the path.
                openByteFiles.erase(found);
                continue;
            }
        }
        kept.push_back(line);
    }
    return kept;
}

}  // namespace testsupport
