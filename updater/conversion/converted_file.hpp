#pragma once
// What the conversions of record files share at their ends: files whose
// opening was ignored, closing with the converted file on disk, and the
// renames that put the converted file in the data file's place.
#include <memory>
#include <string>

#include "common/guard.hpp"
#include "common/run_record.hpp"
#include "platform/files.hpp"

namespace renovex {

class MemoStore;

// A file whose opening failed and was ignored behaves as a bad file number.
platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file);

// The converted file reaches the disk before anything renames it; files
// already closed (a retried step) are skipped.
void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data);

// An earlier backup is deleted, the data file becomes the backup and the
// converted file takes the data file's name, each step under the guard.
// False when the operator chose Abort.
bool replaceWithConverted(Guard& guard, platform::FileSystem& files, const std::string& dataPath,
                          const std::string& convertedPath, const std::string& backupPath);

// The three names of one converted file and the name the run record knows it by.
struct ConvertedFileNames {
    std::string folder;
    std::string recordName;  // "DadosCli.lpd"
    std::string data;
    std::string converted;
    std::string backup;
};

// Finishes the renames of a conversion that an earlier run recorded as
// converted: from whichever point they stopped at, never touching the
// backup once the original has become it. Then as afterReplacement.
void finishReplacement(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names);

// After the renames: the folder's new names on the disk, and the conversion
// recorded as done when the converted file is in place and the original is
// its backup.
void afterReplacement(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names);

// Records the start of a conversion (its original's length and checksum,
// and the memo store's lengths). A conversion that the last run began and
// did not finish starts over from its original: the memo store goes back
// to what that start recorded. False when the operator chose Abort.
bool beginConversion(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                     MemoStore* memos);

// The converted file (flushed before) and the memo store are on the disk:
// recorded, so that a later run only finishes the renames.
bool recordConverted(Guard& guard, RunRecord& record, const ConvertedFileNames& names, MemoStore* memos);

}  // namespace renovex
