#pragma once
// A change of the way back as the list of what it does, in order: record
// lines, each written before what follows it, groups of file operations
// and changes outside the folder, each under one error box (Repetir runs
// it again, Ignorar leaves the change there, Anular stops the way back).
// Made from the plan without touching the disk, so that every change can
// be shown by a table; undo_executor runs it.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/checksum.hpp"
#include "common/file_operations.hpp"
#include "common/planned_actions.hpp"
#include "record/record_events.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

// Operations that succeed or fail together under one error box; `what`
// opens the box's text.
struct Guarded {
    std::string what;
    std::vector<FileOperation> operations;
    friend bool operator==(const Guarded&, const Guarded&) = default;
};

// Changes outside the folder. A value a part set (a user option) as it was.
struct PutValueBack {
    OutsideValue value;
    std::optional<std::string> before;  // nothing: there was none
    friend bool operator==(const PutValueBack&, const PutValueBack&) = default;
};
// The start-up entry the update made goes.
struct RemoveStartupEntry {
    friend bool operator==(const RemoveStartupEntry&, const RemoveStartupEntry&) = default;
};
// The version value in the machine's key as it was.
struct PutVersionBack {
    std::optional<std::string> before;
    friend bool operator==(const PutVersionBack&, const PutVersionBack&) = default;
};
// The version value in the operator's virtualized key as it was.
struct PutVirtualVersionBack {
    std::optional<std::string> before;
    friend bool operator==(const PutVirtualVersionBack&, const PutVirtualVersionBack&) = default;
};
using OutsideOperation = std::variant<PutValueBack, RemoveStartupEntry, PutVersionBack, PutVirtualVersionBack>;
// One change outside the folder under one error box.
struct GuardedOutside {
    std::string what;
    OutsideOperation operation;
    friend bool operator==(const GuardedOutside&, const GuardedOutside&) = default;
};
using UndoAction = std::variant<RecordLine, Guarded, GuardedOutside>;

// How the change is told: the summary's line when it is done, the final
// box's when it is not, and for a restore whose name does not hold the
// original after all.
struct ChangeTexts {
    std::string done;
    std::string left;
    std::string notTheOriginal;
    friend bool operator==(const ChangeTexts&, const ChangeTexts&) = default;
};

struct UndoChange {
    std::vector<UndoAction> actions;
    ChangeTexts texts;
    // A file that was already gone is no news: done, nothing is told.
    bool quietWhenNothingWasThere = false;
    // The file whose backup this change gives its name back; a change
    // that waits for it runs only when that change was not left undone.
    std::optional<std::string> restores;
    std::optional<std::string> waitsFor;
    friend bool operator==(const UndoChange&, const UndoChange&) = default;
};

// The backup takes the name again: the file the update put there steps
// aside (name.novo, or the name it is kept under), the backup is renamed,
// the name is checked against the original, and what is left of the
// update's files goes.
UndoChange restoreChange(const FileRestore& restore);
// A file the update made goes, or is kept under its kept name.
UndoChange removalChange(const FileRemoval& removal);

}  // namespace renovex
