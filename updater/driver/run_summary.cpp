/*
 * Builds the operator's closing report by checking the run record against the folder as it stands.
 * summaryLines asks the record which parts are done, then measures or looks for the files behind
 * them through the helpers above it. A platform failure while a file is examined changes or drops
 * that one item, so the remaining lines still appear. summaryText and dashedList only lay out
 * strings they are given.
 */
#include "driver/run_summary.hpp"

#include "common/file_names.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

// Only exactly 1 takes the singular, so zero reads "0 registros".
std::string counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A converted file's records: the converted file holds whole records only.
std::string convertedLine(platform::FileSystem& files, const InstallationFolder& folder, const ConvertedFile& file) {
    // Built before the try because the failure line shows the lengths too.
    const std::string lengths =
        " (" + std::to_string(file.oldLength) + " → " + std::to_string(file.newLength) + " bytes)";
    try {
        // The count comes from the size on disk: 69400 bytes at a new length of 347 give 200
        // records.
        const std::int64_t bytes = files.fileLength(folder.file(file.name));
        return std::string(file.name) + ": " + counted(bytes / static_cast<std::int64_t>(file.newLength), "registro", "registros") +
               lengths;
    } catch (const platform::Failure& failure) {
        return std::string(file.name) + ": convertido" + lengths + ", tamanho ilegível (" + failure.description() + ")";
    }
}

// An empty result means there is no index file, and summaryLines then adds no line; an unreadable
// index still gets one.
std::string memosLine(platform::FileSystem& files, const InstallationFolder& folder) {
    try {
        const std::string index = folder.file(kMemoIndexName);
        if (!fileExists(files, index)) return {};
        const std::int64_t entries = files.fileLength(index) / static_cast<std::int64_t>(kMemoIndexEntryLength);
        return "Memos guardados: " + std::to_string(entries) +
               " (Memos.lpd e RegMemos.lpd)";
    } catch (const platform::Failure& failure) {
        return "Memos guardados: ilegível (" + failure.description() + ")";
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator goes before each name except the first: two names give "a, b".
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

std::vector<std::string> summaryLines(platform::FileSystem& files, const InstallationFolder& folder,
                                      const RecordedUpdate& recorded, const std::string& recordPath) {
    std::vector<std::string> lines;
    std::vector<std::string> backups;
    for (const ConvertedFile& file : kConvertedFiles) {
        if (!recorded.done(file)) continue;
        lines.push_back(convertedLine(files, folder, file));
        backups.push_back(file.backup());
    }
    if (std::string memos = memosLine(files, folder); !memos.empty()) lines.push_back(memos);
    // A backup the record holds a fingerprint for and the folder has.
    const auto setAside = [&](const SetAsideFileName& file) {
        try {
            // The record is asked first, so the folder is not searched for a name without a
            // fingerprint.
            return recorded.setAside.count(file.name) != 0 && fileExists(files, folder.file(file.backup));
        } catch (const platform::Failure&) {
            // A backup that cannot be checked is left out rather than claimed.
            return false;
        }
    };
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (setAside(file)) backups.emplace_back(file.backup);
    }
    if (!backups.empty()) {
        // The count covers both kinds: two converted files and one file set aside give "(3)".
        lines.push_back("Cópias de segurança (" + std::to_string(backups.size()) + "): " + joined(backups));
    }
    if (recorded.done(part::kProgram)) {
        const SetAsideFileName& program = kPreviousProgram;
        lines.push_back(setAside(program)
                            ? std::string("Programa novo: Lumitape.exe (o anterior está em ") + program.backup + ")"
                            : std::string("Programa novo: Lumitape.exe"));
    }
    if (recorded.done(part::kVersion)) {
        lines.push_back("Versão registrada: 1.2.1 (antes: " +
                        recorded.previousVersion.value_or("nenhuma") +
                        ")");
    }
    // Added whatever the record shows, so the result is never empty.
    lines.push_back("Registro da atualização: " + recordPath);
    return lines;
}

std::string summaryText(const std::string& title, const std::vector<std::string>& lines) {
    std::string text = title;
    // The break comes before each line, so the text ends without one; dashedList ends every item
    // with one.
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

std::string dashedList(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "- " + item + "\n";
    return text;
}

}  // namespace renovex
