#pragma once
// One plan for what a run does with each file the update changes, decided
// from the run record and the files on the disk, never from a missing line
// alone: the update and the way back both follow it. Pure functions over
// fingerprints, so every case can be shown by a table without a disk.
#include <optional>
#include <string>

#include "common/checksum.hpp"
#include "record/run_record.hpp"
#include "common/update_files.hpp"
#include "platform/files.hpp"

namespace renovex {

// What the disk holds under a name: nothing, or a file of that fingerprint.
using FileState = std::optional<FileFingerprint>;

// Reads the state of a file (its fingerprint, or absent); failures escape.
FileState fileStateOf(platform::FileSystem& files, const std::string& path);

// Where a recorded original is now.
enum class OriginalAt { Name, Backup, Both, Nowhere };
OriginalAt locateOriginal(const FileFingerprint& original, const FileState& name, const FileState& backup);

struct ConversionFiles {
    FileState data;       // "DadosCli.lpd"
    FileState temporary;  // "DadosCli.x"
    FileState backup;     // "DadosCli.ant"
};

enum class ConversionAction {
    Convert,        // convert from the original (`fromBackup`: the one at the backup name)
    FinishRenames,  // the converted file is whole: put it in place
    MarkDone,       // already in place: only the record lacks its end
    Skip,           // done by an earlier run
    Stop,           // the original is nowhere: change nothing, tell the operator
};

struct ConversionPlan {
    ConversionAction action = ConversionAction::Convert;
    bool fromBackup = false;
    // The original as first recorded; nothing before the first start.
    std::optional<FileFingerprint> original;
    // A redo of the last conversion begun: the memo store goes back to what
    // its start recorded, so the memo numbers come out as they would have.
    std::optional<record::Passe> memosBackTo;
};

// `name`: the data file's name as the record knows it ("DadosCli.lpd").
ConversionPlan planConversion(const RecordedUpdate& recorded, const std::string& name, const ConversionFiles& files);

// Whether the conversion planned may begin from its source as it is now: a
// resumed run converts only the old layout (a file converted already would
// be ruined); a first run converts what it finds (a folder converted before
// it has new settings, which stop it earlier).
bool mayConvertFrom(const RecordedUpdate& recorded, const ConversionPlan& plan, const std::string& name,
                    const FileState& source);

// A file under the name a rename is about to take.
enum class InTheWayAction {
    Clear,   // nothing there, or the recorded original itself: the renames go on
    Delete,  // proven to be the update's own: its fingerprint is recorded, then it goes
    Keep,    // not proven: it stays, the operator is told, the renames wait for a later run
};
struct InTheWayPlan {
    InTheWayAction action = InTheWayAction::Clear;
    std::string keptText;  // the box for a file kept
};

// Never a recorded original; in a resumed run only an old backup as the
// first run found it, or a converted file this update made. `name`: the
// file in the way; `dataName`: the data file whose renames it blocks;
// `original`: that data file's recorded original.
InTheWayPlan planInTheWay(const RecordedUpdate& recorded, const std::string& name, const std::string& dataName,
                          const std::optional<FileFingerprint>& original, const FileState& state);

enum class SetAsideAction {
    SetAside,      // record the original's fingerprint, then rename it to its backup
    // An old backup the update may delete is under the backup name: record
    // it and delete it, then set the original aside.
    DeleteOldBackupThenSetAside,
    AlreadyAside,  // the backup is the recorded original
    NothingThere,  // there was no such file when the update first looked
    Stop,          // neither name holds the recorded original
};

SetAsideAction planSetAside(const RecordedUpdate& recorded, const SetAsideFileName& file, const FileState& name,
                            const FileState& backup);

// Whether the update may write over or delete the file under `name`: never
// when it is the recorded original of that name.
bool mayReplace(const RecordedUpdate& recorded, const std::string& name, const FileState& state);

// The box that tells the operator a file is not the one the record knows.
std::string originalMissingText(const std::string& name, const std::string& backup);
// The box for a file in the new layout that the record does not show this update made.
std::string notConvertedByThisUpdateText(const std::string& name);
// The box for a file under a backup name whose content the record does not account for.
std::string backupNotAccountedText(const std::string& backup, const std::string& name);

}  // namespace renovex
