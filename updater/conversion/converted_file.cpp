#include "conversion/converted_file.hpp"

#include <cstdio>

#include "common/file_names.hpp"
#include "conversion/memo_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file) {
    if (!file) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
    return *file;
}

void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data) {
    if (converted) {
        converted->flush();
        converted->close();
        converted.reset();
    }
    if (data) {
        data->close();
        data.reset();
    }
}

bool replaceWithConverted(Guard& guard, platform::FileSystem& files, const std::string& dataPath,
                          const std::string& convertedPath, const std::string& backupPath) {
    // Ignore after a failed existence test still tries the delete.
    bool backupExists = true;
    return guard.proceed([&] { backupExists = fileExists(files, backupPath); }) &&
           (!backupExists || guard.proceed([&] { files.remove(backupPath); })) &&
           guard.proceed([&] { files.rename(dataPath, backupPath); }) &&
           guard.proceed([&] { files.rename(convertedPath, dataPath); });
}

void afterReplacement(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names) {
    if (!guard.proceed([&] { files.syncFolder(names.folder); })) return;
    bool inPlace = false;
    guard.run([&] {
        inPlace = !fileExists(files, names.converted) && fileExists(files, names.data) && fileExists(files, names.backup);
    });
    if (inPlace) record.partDone(names.recordName);
}

void finishReplacement(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names) {
    bool convertedLeft = false;
    bool dataLeft = false;
    if (!guard.proceed([&] {
            convertedLeft = fileExists(files, names.converted);
            dataLeft = fileExists(files, names.data);
        })) {
        return;
    }
    if (convertedLeft && dataLeft) {
        // No rename had happened: the data file is still the original.
        if (!replaceWithConverted(guard, files, names.data, names.converted, names.backup)) return;
    } else if (convertedLeft) {
        // The original is already the backup; only the converted file moves.
        if (!guard.proceed([&] { files.rename(names.converted, names.data); })) return;
    }
    afterReplacement(guard, files, record, names);
}

bool beginConversion(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                     MemoStore* memos) {
    const RecordedUpdate& recorded = record.recorded();
    const auto earlier = recorded.passStarts.find(names.recordName);
    if (memos != nullptr && earlier != recorded.passStarts.end() && recorded.lastPassStarted == names.recordName) {
        // Cut short: its memos go, so the numbers come out as they would have.
        const MemoStore::Lengths before{earlier->second.memoTexts, earlier->second.memoIndex};
        if (!guard.proceed([&] { memos->truncateTo(before); })) return false;
    }
    std::string line;
    if (!guard.proceed([&] {
            FileFingerprint original;
            if (fileExists(files, names.data)) original = fingerprintOf(files, names.data);
            const MemoStore::Lengths lengths = memos != nullptr ? memos->lengths() : MemoStore::Lengths{};
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(original.crc32));
            line = "passe " + names.recordName + " tamanho=" + std::to_string(original.length) + " crc32=" + crc +
                   " memos=" + std::to_string(lengths.texts) + " indice=" + std::to_string(lengths.index);
        })) {
        return false;
    }
    if (!line.empty()) record.write(line);
    return true;
}

bool recordConverted(Guard& guard, RunRecord& record, const ConvertedFileNames& names, MemoStore* memos) {
    if (memos != nullptr && !guard.proceed([&] { memos->flushToDisk(); })) return false;
    record.write("convertido " + names.recordName);
    return true;
}

}  // namespace renovex
