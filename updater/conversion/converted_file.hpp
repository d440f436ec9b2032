#pragma once
// What the conversions of record files share at their ends: files whose
// opening was ignored, the start decided from the run record and the files,
// and the renames that put the converted file in the data file's place.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "common/planned_actions.hpp"
#include "common/resume_plan.hpp"
#include "record/run_record.hpp"
#include "common/update_files.hpp"
#include "platform/platform.hpp"

namespace renovex {

class MemoStore;

// A file whose opening failed and was ignored behaves as a bad file number.
platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file);

// The converted file reaches the disk before anything renames it; files
// already closed (a retried step) are skipped.
void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data);

// The names and paths of one converted file.
struct ConvertedFileNames {
    // base "DadosCli", extension "lpd"
    ConvertedFileNames(const InstallationFolder& folder, const std::string& base, const std::string& extension);
    InstallationFolder folder;
    std::string dataName;    // "DadosCli.lpd", as the record knows it
    std::string backupName;  // "DadosCli.ant"
    std::string convertedName;  // "DadosCli.x"
    std::string data;        // "...\DadosCli.lpd"
    std::string converted;   // "...\DadosCli.x"
    std::string backup;      // "...\DadosCli.ant"
    const std::string& name() const { return dataName; }
    PartKey part() const { return PartKey::conversionOf(dataName); }
};

// Where this run converts from: the data file, or its backup when the
// original is there and the data file is no original.
struct ConversionSource {
    bool fromBackup = false;
    std::string path;
};

// What the start of one conversion does, decided from the record and the
// states of the data file, its converted file and its backup, without
// touching the disk: nothing (done), the renames only, a box that names a
// file it leaves alone, or the conversion, whose start line it gives (the
// memo store's lengths in it taken now, or a redo's own, to which the memo
// store goes back first).
struct ConversionStartPlan {
    ConversionAction action = ConversionAction::Convert;
    bool fromBackup = false;
    std::optional<std::string> stopText;  // Stop: the file left alone, and why
    record::Passe start;                  // Convert
    bool memoLengthsNow = false;          // Convert: the start line takes the memo store's lengths as they are
    bool memosBack = false;               // Convert: the memo store goes back to the start line's lengths
    friend bool operator==(const ConversionStartPlan&, const ConversionStartPlan&) = default;
};
// `states`: as looked at now; `withMemos`: the conversion saves into the memo store.
ConversionStartPlan planConversionStart(const RecordedUpdate& recorded, const ConvertedFileNames& names,
                                        const ConversionFiles& states, bool withMemos);

// Decides, from the record and the files, what this run does with the
// file: nothing (done), only the renames, or a conversion, which it records
// before anything changes (the original's fingerprint, where it is read
// from, the memo store's lengths; a redo of the last conversion begun puts
// the memo store back first). A file whose original is nowhere is left
// alone, with a box that names it. Nothing when there is nothing to convert.
std::optional<ConversionSource> beginConversion(Guard& guard, platform::Platform& platform, RunRecord& record,
                                                const ConvertedFileNames& names, MemoStore* memos);

// The converted file (flushed and closed) and the memo store are on the
// disk: recorded with the converted file's fingerprint and the failures
// left unresolved, so that a later run only finishes the renames, or
// converts it again when something was left. False when the operator chose Abort.
bool recordConverted(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                     const ConversionSource& source, MemoStore* memos, int unresolvedFailures);

// What putting the converted file in place does, from what is under the
// name the file in the way holds (the data file's when the original is at
// the backup, else the backup's): a file the record does not prove to be
// the update's is kept, with the box that names it, and nothing moves;
// otherwise the deletion (its line first), the renames and the folder's sync.
struct PutInPlacePlan {
    std::optional<std::string> keptText;
    std::vector<PlannedAction> actions;
    friend bool operator==(const PutInPlacePlan&, const PutInPlacePlan&) = default;
};
PutInPlacePlan planPutInPlace(const RecordedUpdate& recorded, const ConvertedFileNames& names, bool fromBackup,
                              const FileState& inTheWay);

// Puts the converted file in place, the original becoming (or staying) the
// backup; each deletion is recorded first, with the fingerprint of what it
// deletes, and touches only what the record proves is no original.
// Recorded as done when it is in place and `clean`. False on Abort.
bool putInPlace(Guard& guard, platform::Platform& platform, RunRecord& record, const ConvertedFileNames& names,
                bool fromBackup, bool clean);

}  // namespace renovex
