#pragma once
// A file change of the way back as the list of what it does, in order:
// record lines, each written before what follows it, and groups of file
// operations, each under one error box (Repetir runs the group again,
// Ignorar leaves the change there, Anular stops the way back). Made from
// the plan without touching the disk, so that every change can be shown
// by a table; undo_executor runs it.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/checksum.hpp"
#include "record/record_events.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

// Where an operation's names are: the installation folder, or the
// operator's VirtualStore the plan names.
enum class Where { Folder, VirtualStore };

struct RenameIfPresent {
    std::string from;
    std::string to;
    Where where = Where::Folder;
    friend bool operator==(const RenameIfPresent&, const RenameIfPresent&) = default;
};
struct Rename {
    std::string from;
    std::string to;
    Where where = Where::Folder;
    friend bool operator==(const Rename&, const Rename&) = default;
};
struct RemoveIfPresent {
    std::string name;
    Where where = Where::Folder;
    friend bool operator==(const RemoveIfPresent&, const RemoveIfPresent&) = default;
};
// Puts the group's renames and removals there on the disk.
struct SyncFolder {
    Where where = Where::Folder;
    friend bool operator==(const SyncFolder&, const SyncFolder&) = default;
};
// The same, only when an operation before it in the group changed that folder.
struct SyncFolderIfChanged {
    Where where = Where::Folder;
    friend bool operator==(const SyncFolderIfChanged&, const SyncFolderIfChanged&) = default;
};
// The name holds the original again; when it does not, the change ends
// there, told apart from a failure.
struct VerifyOriginal {
    std::string name;
    FileFingerprint original;
    friend bool operator==(const VerifyOriginal&, const VerifyOriginal&) = default;
};
// A copy the update set aside takes its name again, when the name is free
// and the set-aside file is still that copy.
struct TakeNameBackIfSetAside {
    std::string name;
    std::string setAside;
    FileFingerprint copy;
    Where where = Where::Folder;
    friend bool operator==(const TakeNameBackIfSetAside&, const TakeNameBackIfSetAside&) = default;
};
// The name holds the copy; when it does not, a failure (file not found)
// for the error box: nothing after it may run.
struct RequireCopy {
    std::string name;
    FileFingerprint copy;
    Where where = Where::Folder;
    friend bool operator==(const RequireCopy&, const RequireCopy&) = default;
};
// When the backup is there, it takes the name, the file under the name
// going first.
struct ReplaceWithBackupIfPresent {
    std::string backup;
    std::string name;
    friend bool operator==(const ReplaceWithBackupIfPresent&, const ReplaceWithBackupIfPresent&) = default;
};
using FileOperation = std::variant<RenameIfPresent, Rename, RemoveIfPresent, SyncFolder, SyncFolderIfChanged,
                                   VerifyOriginal, TakeNameBackIfSetAside, RequireCopy, ReplaceWithBackupIfPresent>;

// A line of the record, on the disk before anything after it happens.
struct RecordLine {
    record::Event event;
    friend bool operator==(const RecordLine&, const RecordLine&) = default;
};
// Operations that succeed or fail together under one error box; `what`
// opens the box's text.
struct Guarded {
    std::string what;
    std::vector<FileOperation> operations;
    friend bool operator==(const Guarded&, const Guarded&) = default;
};
using UndoAction = std::variant<RecordLine, Guarded>;

// How the change is told: the summary's line when it is done, the final
// box's when it is not, and for a restore whose name does not hold the
// original after all.
struct ChangeTexts {
    std::string done;
    std::string left;
    std::string notTheOriginal;
    friend bool operator==(const ChangeTexts&, const ChangeTexts&) = default;
};

struct FileChange {
    std::vector<UndoAction> actions;
    ChangeTexts texts;
    // A file that was already gone is no news: done, nothing is told.
    bool quietWhenNothingWasThere = false;
    friend bool operator==(const FileChange&, const FileChange&) = default;
};

// The backup takes the name again: the file the update put there steps
// aside (name.novo, or the name it is kept under), the backup is renamed,
// the name is checked against the original, and what is left of the
// update's files goes.
FileChange restoreChange(const FileRestore& restore);
// A file the update made goes, or is kept under its kept name.
FileChange removalChange(const FileRemoval& removal);

}  // namespace renovex
