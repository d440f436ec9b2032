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
#include "common/file_operations.hpp"
#include "record/record_events.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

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
