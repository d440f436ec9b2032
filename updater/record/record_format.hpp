#pragma once
// The run record's lines, whatever event they carry. A line is
// "words key=value ... [crc]": values that are not plain words are quoted
// with backslash escapes (any byte, quotes, NUL and line ends included), and
// the CRC-32 of the line closes it, so a line torn by a crash or damaged
// afterwards is recognised and left out instead of being guessed at.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/checksum.hpp"

namespace renovex::record {

// A value as it stands in a line: bare when it is a plain word, otherwise
// quoted with escapes. Exposed for the tests of hostile values.
std::string quoted(std::string_view text);

// Builds one line's words and key=value pairs, in the order given.
class LineWriter {
public:
    void word(std::string_view text);
    void value(std::string_view key, std::string_view text);
    void number(std::string_view key, std::int64_t number);
    // "PREFIXtamanho=N PREFIXcrc32=HHHHHHHH"
    void fingerprint(const FileFingerprint& fingerprint, std::string_view prefix = "");
    // The line with its checksum, without the line end.
    std::string closed() const;

private:
    void add(const std::string& token);
    std::string text_;
};

// The words and values of one line, as an event reads them.
class LineReader {
public:
    // The line's words and values; nothing when its checksum fails or its
    // body is not words and key=value pairs (a quote left open, a malformed
    // escape, a key given twice).
    static std::optional<LineReader> open(std::string_view line);

    std::size_t wordCount() const { return words_.size(); }
    const std::string* word(std::size_t index) const { return index < words_.size() ? &words_[index] : nullptr; }
    void dropWords(std::size_t count);
    const std::string* value(const std::string& key) const;
    std::optional<std::int64_t> number(const std::string& key) const;
    // Read from "PREFIXtamanho" and "PREFIXcrc32"; nothing unless both are sound.
    std::optional<FileFingerprint> fingerprint(const std::string& prefix = "") const;

private:
    bool split(std::string_view body);

    std::vector<std::string> words_;
    std::map<std::string, std::string> values_;
};

// A complete line of a record, numbered from 1 among all its lines.
struct RecordLine {
    int number = 0;
    std::string_view text;  // without its line end
};
struct RecordLines {
    std::vector<RecordLine> lines;  // the lines that are not empty, in order
    bool tornTail = false;          // the last line has no line end
};
// The record's text cut at its line ends ("\n" or "\r\n").
RecordLines splitRecord(std::string_view text);

}  // namespace renovex::record
