#include "driver/preflight.hpp"

#include <algorithm>
#include <array>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/update_files.hpp"
#include "conversion/conversion_pass.hpp"
#include "driver/update_texts.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

// No store disk allocates more than this per file (FAT32's and NTFS's
// largest usual clusters are 32 and 64 KB): each file written may waste it.
constexpr std::int64_t kAllocationUnit = 64 * 1024;
// The run record's lines of one run, error lines included, with room to spare.
constexpr std::int64_t kRecordAllowance = 64 * 1024;
// What nothing above accounts for: the folder's own entries, a system file
// growing meanwhile.
constexpr std::int64_t kMargin = 1024 * 1024;
constexpr std::int64_t kMegabyte = 1024 * 1024;

std::int64_t allocated(std::int64_t bytes) {
    return (bytes + kAllocationUnit - 1) / kAllocationUnit * kAllocationUnit;
}

std::int64_t lengthIfPresent(platform::FileSystem& files, const std::string& path) {
    return fileExists(files, path) ? files.fileLength(path) : 0;
}

struct Needs {
    std::int64_t bytes = 0;
    void add(std::int64_t written) { bytes += allocated(std::max<std::int64_t>(written, 0)); }
};

MessageBox retryBox(std::string text) {
    return MessageBox{std::move(text), kUpdateTitle, Buttons::RetryCancel, Icon::Exclamation, DefaultButton::First};
}

std::string spaceText(const InstallationFolder& folder, std::int64_t needed, std::int64_t free) {
    return "Não há espaço suficiente no disco para atualizar o Lumitape desta pasta:\n" + folder.path() +
           "\n\nEspaço necessário: " + megabytesText(needed, true) + "\nEspaço livre: " + megabytesText(free, false) +
           "\n\nNenhum arquivo foi alterado. Libere espaço neste disco (apague arquivos que não usa mais, "
           "esvazie a Lixeira) e escolha Repetir. Cancelar encerra sem alterar nada.";
}


// The space check once: recorded, and true when there is room (or it
// cannot be told: the update then meets the disk as it always did).
bool enoughSpace(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                 const std::map<std::string, std::int64_t>& liveLengths, std::int64_t& needed, std::int64_t& free) {
    record::Espaco line;
    try {
        line.needed = spaceNeeded(platform, folder, record.recorded(), liveLengths);
    } catch (const platform::Failure&) {
    }
    try {
        line.free = platform.files.freeSpace(folder.path());
    } catch (const platform::Failure&) {
    }
    record.write(line);
    if (!line.needed || !line.free) return true;
    needed = *line.needed;
    free = *line.free;
    return free >= needed;
}

std::string uncheckedText(const std::vector<std::string>& names) {
    std::string text = "Não foi possível verificar se estes arquivos estão abertos em outro programa:\n\n";
    for (const std::string& name : names) text += name + "\n";
    text += "\nFeche o Lumitape antes de continuar. Nenhum arquivo foi alterado. Repetir verifica de novo; Ignorar "
            "continua a atualização sem esta verificação; Anular encerra sem alterar nada.";
    return text;
}

struct InUse {
    std::vector<std::string> held;     // as the box names them
    std::vector<std::string> unknown;  // the system would not say
    std::vector<record::Event> lines;
};

// The files in use, the store's program running, and what could not be
// asked about, each recorded under the file's name.
InUse filesInUse(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                 const std::map<std::string, std::string>& virtualCopies) {
    InUse found;
    const auto ask = [&](const std::string& name, const std::string& shown, auto&& question) {
        try {
            if (!question()) return;
            found.held.push_back(shown);
            found.lines.push_back(record::EmUso{name, false});
        } catch (const platform::Failure&) {
            found.unknown.push_back(shown);
            found.lines.push_back(record::EmUso{name, true});
        }
    };
    // On Windows a running program's file is mapped, not held open: only
    // the list of processes shows it, and the program it runs keeps no data
    // file open between two operations.
    ask(kPreviousProgram.name, runningProgramText(), [&] {
        return platform.processes.programRunning(folder.file(kPreviousProgram.name));
    });
    for (const std::string& name : filesStillToTouch(record.recorded())) {
        ask(name, name, [&] { return platform.files.inUse(folder.file(name)); });
    }
    // A virtualized program holds its VirtualStore copies open, not the folder's files.
    for (const auto& [name, copyPath] : virtualCopies) {
        const std::string& path = copyPath;  // clang 14 lets no lambda capture a structured binding
        ask(name, name + " (VirtualStore)", [&] { return platform.files.inUse(path); });
    }
    record.write(found.lines);
    return found;
}

}  // namespace

std::string megabytesText(std::int64_t bytes, bool roundUp) {
    const std::int64_t tenths = roundUp ? (bytes * 10 + kMegabyte - 1) / kMegabyte : bytes * 10 / kMegabyte;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

std::optional<std::int64_t> expandedLength(platform::FileSystem& files, const std::string& compressedPath) {
    constexpr std::array<std::uint8_t, 8> kMagic = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
    std::array<std::uint8_t, 14> header{};
    auto file = files.openForReading(compressedPath);
    const std::size_t got = file->read(1, header);
    file->close();
    if (got < header.size() || !std::equal(kMagic.begin(), kMagic.end(), header.begin())) return std::nullopt;
    std::int64_t length = 0;
    for (int i = 13; i >= 10; --i) length = length * 256 + header[static_cast<std::size_t>(i)];
    return length;
}

std::int64_t spaceNeeded(platform::Platform& platform, const InstallationFolder& folder, const RecordedUpdate& recorded,
                         const std::map<std::string, std::int64_t>& liveLengths) {
    platform::FileSystem& files = platform.files;
    Needs needs;
    std::int64_t memoTexts = 0;
    std::int64_t memoEntries = 0;
    for (const ConvertedFile& file : kConvertedFiles) {
        if (recorded.done(file)) continue;
        std::int64_t source = lengthIfPresent(files, folder.file(file.name));
        // Once begun, the original may be at either name; before, an older
        // backup is no source.
        if (recorded.conversions.count(file.name) != 0) {
            source = std::max(source, lengthIfPresent(files, folder.file(backupNameOf(file.base))));
        }
        if (const auto live = liveLengths.find(file.name); live != liveLengths.end()) source = std::max(source, live->second);
        std::int64_t records = file.records == RecordsIn::One ? 1 : recordCount(source, file.oldLength);
        if (file.records == RecordsIn::AtLeastOne) records = std::max<std::int64_t>(records, 1);
        // A converted file left by an earlier run is emptied and written again.
        needs.add(records * static_cast<std::int64_t>(file.newLength) -
                  lengthIfPresent(files, folder.file(temporaryNameOf(file.base))));
        if (file.freeTextWidth > 0) {
            memoTexts += records * static_cast<std::int64_t>(file.freeTextWidth);
            memoEntries += records;
        }
    }
    needs.add(memoTexts);
    needs.add(memoEntries * static_cast<std::int64_t>(kMemoIndexEntryLength));
    if (!recorded.done(part::kProgram)) {
        const std::string package = platform.application.programFolder();
        const std::string compressed = fileInFolder(package, kCompressedProgramName);
        const std::int64_t compressedLength = lengthIfPresent(files, compressed);
        std::optional<std::int64_t> expanded;
        if (compressedLength > 0) expanded = expandedLength(files, compressed);
        // Without a header, the most LZ expansion can give: 8 copies of at
        // most 18 bytes for every 17 bytes read.
        needs.add(expanded.value_or(compressedLength / 17 * 144 + 144));
        // The copy lies beside the expanded program until it is deleted.
        needs.add(compressedLength);
        needs.add(lengthIfPresent(files, fileInFolder(package, kShippedMidFile.name)));
        needs.add(lengthIfPresent(files, fileInFolder(package, kShippedConfigFile.name)));
    }
    // Each VirtualStore copy is copied into the folder before it is converted.
    if (!recorded.done(part::kBringIn)) {
        for (const auto& [name, length] : liveLengths) needs.add(length);
    }
    needs.add(kRecordAllowance);
    return needs.bytes + kMargin;
}

std::vector<std::string> filesStillToTouch(const RecordedUpdate& recorded) {
    std::vector<PartKey> left;
    for (const PartKey& part : updateParts(true)) {
        if (!recorded.done(part)) left.push_back(part);
    }
    std::vector<std::string> names;
    for (std::string& name : filesTheUpdateTouches()) {
        if (std::any_of(left.begin(), left.end(), [&](const PartKey& part) { return part.touches(name); })) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string inUseText(const std::vector<std::string>& names) {
    const bool one = names.size() == 1;
    std::string text = one ? "O arquivo abaixo está aberto em outro programa:\n\n"
                           : "Os arquivos abaixo estão abertos em outro programa:\n\n";
    for (const std::string& name : names) text += name + "\n";
    text += std::string("\nFeche o Lumitape (e qualquer outro programa que esteja usando ") +
            (one ? "este arquivo" : "estes arquivos") +
            ") e escolha Repetir. Nenhum arquivo foi alterado; Cancelar encerra sem alterar nada.";
    return text;
}

std::string runningProgramText() { return std::string(kPreviousProgram.name) + " (o Lumitape está aberto)"; }

bool preflightChecks(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                     const std::map<std::string, std::int64_t>& liveLengths,
                     const std::map<std::string, std::string>& virtualCopies) {
    for (;;) {
        std::int64_t needed = 0;
        std::int64_t free = 0;
        if (enoughSpace(platform, folder, record, liveLengths, needed, free)) break;
        if (platform.dialogs.showMessage(retryBox(spaceText(folder, needed, free))) != Answer::Retry) return false;
    }
    for (;;) {
        const InUse found = filesInUse(platform, folder, record, virtualCopies);
        if (!found.held.empty()) {
            if (platform.dialogs.showMessage(retryBox(inUseText(found.held))) != Answer::Retry) return false;
            continue;
        }
        if (found.unknown.empty()) return true;
        const Answer answer = platform.dialogs.showMessage(MessageBox{
            uncheckedText(found.unknown), kUpdateTitle, Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second});
        if (answer != Answer::Retry) return answer == Answer::Ignore;
    }
}

}  // namespace renovex
