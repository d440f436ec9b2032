#include "common/run_record.hpp"

#include <charconv>
#include <cstdio>
#include <vector>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// Splits a line into words; a word may hold key="value with spaces".
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::map<std::string, std::string> valuesOf(const std::vector<std::string>& words) {
    std::map<std::string, std::string> values;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) values[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return values;
}

template <class Number>
bool numberOf(const std::map<std::string, std::string>& values, const char* key, Number& number, int base = 10) {
    const auto found = values.find(key);
    if (found == values.end()) return false;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool fingerprintOf(const std::map<std::string, std::string>& values, FileFingerprint& fingerprint) {
    return numberOf(values, "tamanho", fingerprint.length) && numberOf(values, "crc32", fingerprint.crc32, 16);
}

// "guardando X -> B ..." / "guardado X -> B ...": the name, the backup and
// the original's fingerprint (a record of an older Renovex may lack it).
void applySetAside(RecordedUpdate& update, const std::vector<std::string>& words,
                   const std::map<std::string, std::string>& values, bool renamed) {
    if (words.size() < 4 || words[2] != "->") return;
    SetAsideFile& file = update.setAside[words[1]];
    file.backup = words[3];
    FileFingerprint fingerprint;
    if (fingerprintOf(values, fingerprint)) file.original = fingerprint;
    file.renamed = file.renamed || renamed;
}

// The way back's own lines: "desfaz EVENT [NAME]".
void applyWayBackLine(RecordedWayBack& wayBack, const std::vector<std::string>& words) {
    if (words.size() < 2) return;
    const std::string& event = words[1];
    const std::string name = words.size() >= 3 ? words[2] : std::string();
    if (event == "inicio") {
        wayBack.started = true;
    } else if (event == "restaurando" && !name.empty()) {
        wayBack.restoring.insert(name);
    } else if (event == "restaurado" && !name.empty()) {
        wayBack.restored.insert(name);
    } else if (event == "removido" && !name.empty()) {
        wayBack.removed.insert(name);
    } else if ((event == "opcao" || event == "atalho" || event == "versao") && !name.empty()) {
        wayBack.settled.insert(event == "opcao" ? name : event);
    } else if (event == "fim" && name == "completo") {
        wayBack.completed = true;
    }
}

void applyLine(RecordedUpdate& update, std::string_view line) {
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) return;
    const std::string& event = words[0];
    const std::map<std::string, std::string> values = valuesOf(words);
    if (event == "inicio") {
        if (!update.present) {
            if (values.count("versao-anterior") != 0) update.previousVersion = values.at("versao-anterior");
            update.previousVersionRead = values.count("versao-anterior") != 0 ? "sim" : "nao";
        }
        update.present = true;
        ++update.runs;
        update.lastRunEnded = false;
    } else if (event == "etapa" && words.size() >= 2) {
        update.partsBegun.insert(words[1]);
    } else if (event == "feito" && words.size() >= 2) {
        update.partsDone.insert(words[1]);
    } else if (event == "passe" && words.size() >= 2) {
        PassStart start;
        if (!fingerprintOf(values, start.original) || !numberOf(values, "memos", start.memoTexts) ||
            !numberOf(values, "indice", start.memoIndex)) {
            return;
        }
        update.passStarts[words[1]] = start;
        update.lastPassStarted = words[1];
        update.converted.erase(words[1]);
    } else if (event == "convertido" && words.size() >= 2) {
        update.converted.insert(words[1]);
    } else if (event == "guardando") {
        applySetAside(update, words, values, false);
    } else if (event == "guardado" && words.size() >= 2) {
        update.movedAside.insert(words[1]);
        applySetAside(update, words, values, true);
    } else if (event == "ausente" && words.size() >= 2) {
        update.movedAside.insert(words[1]);
        update.foundAbsent.insert(words[1]);
    } else if (event == "criado" && words.size() >= 2) {
        update.created.insert(words[1]);
    } else if (event == "opcao-anterior" && words.size() >= 3) {
        // The first reading holds: a later run would read what this update wrote.
        if (words[2] == "ausente") update.previousOptions.try_emplace(words[1], std::nullopt);
        else if (values.count("valor") != 0) update.previousOptions.try_emplace(words[1], values.at("valor"));
    } else if (event == "atalho-anterior" && words.size() >= 2) {
        if (!update.startupEntryBefore) update.startupEntryBefore = words[1] == "sim";
    } else if (event == "desfaz") {
        applyWayBackLine(update.wayBack, words);
    } else if (event == "fim" && words.size() >= 2) {
        update.lastRunEnded = true;
        if (words[1] == "completo" || words[1] == "com-erros") update.completed = true;
    }
}

}  // namespace

RecordedUpdate parseRunRecord(std::string_view text) {
    RecordedUpdate update;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // A last line without its line end was torn by a crash.
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') == std::string_view::npos) applyLine(update, line);
        start = end + 1;
    }
    return update;
}

std::string recordDate(const platform::CalendarDate& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
    return text;
}

std::string recordFingerprint(const FileFingerprint& fingerprint) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(fingerprint.crc32));
    return "tamanho=" + std::to_string(fingerprint.length) + " crc32=" + crc;
}

std::string recordValue(std::string_view text) {
    std::string value = "\"";
    for (char c : text) {
        if (c == '"') value += '\'';
        else if (c == '\n' || c == '\r') value += ' ';
        else value += c;
    }
    value += '"';
    return value;
}

RunRecord::RunRecord(platform::Platform& platform, std::string installationFolder)
    : platform_(platform), folder_(std::move(installationFolder)) {}

bool RunRecord::exists() {
    return pathExists(platform_.files, path());
}

const RecordedUpdate& RunRecord::read() {
    recorded_ = {};
    if (!exists()) return recorded_;
    auto file = platform_.files.openByteFile(path());
    std::string text;
    std::vector<std::uint8_t> chunk(kReadChunk);
    std::int64_t position = 1;
    for (;;) {
        const std::size_t got = file->read(position, chunk);
        if (got == 0) break;
        text.append(reinterpret_cast<const char*>(chunk.data()), got);
        position += static_cast<std::int64_t>(got);
    }
    file->close();
    recorded_ = parseRunRecord(text);
    return recorded_;
}

void RunRecord::append(const std::string& line) {
    const bool created = !exists();
    auto file = platform_.files.openByteFile(path());
    const std::string text = line + "\n";
    file->write(file->length() + 1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    file->flush();
    file->close();
    if (created) platform_.files.syncFolder(folder_);
}

void RunRecord::write(const std::string& line) {
    tryWrite(line);
}

void RunRecord::writeLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    tryWrite(text);
}

StepResult RunRecord::tryWrite(const std::string& line) {
    // A failure while writing is put to the operator, and the listener that
    // records answers must not try to write about it again.
    if (writing_) return StepResult::Ignored;
    writing_ = true;
    Guard guard(platform_.dialogs, errorDialog());
    const StepResult result = guard.run([&] { append(line); });
    writing_ = false;
    // What this run does follows what happened, written or not; the error
    // box already told the operator that the record misses a line.
    std::size_t start = 0;
    for (std::size_t end = line.find('\n'); end != std::string::npos; end = line.find('\n', start)) {
        applyLine(recorded_, std::string_view(line).substr(start, end - start));
        start = end + 1;
    }
    applyLine(recorded_, std::string_view(line).substr(start));
    return result;
}

}  // namespace renovex
