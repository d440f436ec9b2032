#pragma once
// What the way back (Desfaz) has to do in an installation folder, decided
// from the update's run record and a look at the files there, and what
// stops it: a backup it needs that is missing or no longer the original the
// record describes. Decided without touching the disk, so that every case
// can be shown by a table.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/checksum.hpp"
#include "record/run_record.hpp"
#include "wayback/folder_snapshot.hpp"

namespace renovex {

// A file whose backup takes its name again. The file the update put under
// that name (converted, shipped or the new program) first becomes name.novo,
// which goes only once the backup has the name, so no moment of the way
// back is without the original.
struct FileRestore {
    std::string name;    // "DadosCli.lpd"
    std::string backup;  // "DadosCli.ant"
    // The backup already took the name on an earlier run: only the new
    // file (name.novo) and the leftovers are left to remove.
    bool backupInPlace = false;
    std::vector<std::string> leftovers;  // the update's unfinished files ("DadosCli.x")
    FileFingerprint original;            // what the name must hold once the backup took it
    // The file under the name is not what the update wrote (the store used
    // the new version): it is kept under this name instead of being removed.
    std::optional<std::string> keepAs;
    // Its lines the record holds by the time it comes to this restore
    // (from an earlier run, or a change before it in this one): they are
    // not written twice.
    bool restoringOnRecord = false;
    bool keptOnRecord = false;
    friend bool operator==(const FileRestore&, const FileRestore&) = default;
};

// A file the update made; one the store wrote into since is kept, not removed.
struct FileRemoval {
    std::string name;
    std::optional<std::string> keepAs;
    // A converted file the installation never had: going is coming back.
    bool absentBefore = false;
    bool keptOnRecord = false;  // the line that keeps it is on the record by then
    friend bool operator==(const FileRemoval&, const FileRemoval&) = default;
};

// What stops the way back before anything changes.
enum class UndoProblemKind {
    Missing,        // a file the way back needs is not there
    Damaged,        // it is there, but not the original the record describes
    Unreadable,     // it could not be read
    KeptNameTaken,  // the name a kept file would take (NAME.depois) is in use
    // The update's VirtualStore work:
    ForeignVirtualStore,         // the recorded VirtualStore (the name) is another account's
    VirtualCopyUnreadable,       // a copy under its name there could not be read
    LaterVirtualCopyNameTaken,   // a copy written there since cannot be kept: NAME.depois is in use
    VirtualCopyNotAsRecorded,    // the update's copy there is neither under its name nor set aside
    FolderCopyNotAsRecorded,     // the folder's own copy (the name: its backup) is not the recorded one
};

struct UndoProblem {
    std::string name;  // the file it is about; for a kept name, that name
    UndoProblemKind kind = UndoProblemKind::Missing;
    std::string failure;  // Unreadable: the failure's description
    friend bool operator==(const UndoProblem&, const UndoProblem&) = default;
};

struct UndoPlan {
    std::vector<FileRestore> restores;    // in the order the update made the changes
    std::vector<FileRemoval> removals;    // files the update made, removed (or kept) when present
    // Files in the new layout the record gives no way back for: they stay
    // converted, and so does the memo store they point into.
    std::vector<std::string> stillConverted;
    std::vector<std::string> memoStoreKeptFor;  // the files it is kept for
    std::vector<OutsideValue> values;     // values outside the folder to put back
    bool startupEntry = false;            // the start-up entry the update made goes
    bool version = false;                 // the version value goes back
    std::vector<std::string> virtualFiles;  // brought in from the VirtualStore: both places go back
    // Copies the store's program wrote into the operator's VirtualStore
    // after the update, kept there as NAME.depois so they hide nothing
    // restored; and that VirtualStore.
    std::vector<std::string> laterVirtualCopies;
    std::string virtualStore;
    bool virtualVersion = false;          // the virtualized key's version goes back
    std::vector<UndoProblem> problems;    // not empty: nothing may change
    friend bool operator==(const UndoPlan&, const UndoPlan&) = default;
};

// No plan can be made now: a file the plan must read cannot be read, as
// while Lumitape runs. Planning again once it is closed may go on.
struct PlanRetry {
    enum class Reason {
        NameUnreadable,   // the file under the name, whose backup is the original
        KeptNameUnknown,  // whether the name a kept file would take is in use
    };
    Reason reason = Reason::NameUnreadable;
    std::string name;
    ReadFailure failure;
    friend bool operator==(const PlanRetry&, const PlanRetry&) = default;
};

using WayBackPlan = std::variant<UndoPlan, PlanRetry>;

// "DadosCli.lpd → DadosCli.lpd.depois", for each file the plan keeps.
std::vector<std::string> keptFiles(const UndoPlan& plan);

// Compares every backup the plan needs with the record; a backup that could
// not be read is a problem. Files that are done (as the way back's own
// record lines say) are left out, so a second way back finishes the first.
// The folder must have been looked at for this record (takeFolderSnapshot):
// a name the plan meets and the look left out is a fault of the program
// (std::logic_error), never taken for an absent file.
WayBackPlan planWayBack(const FolderSnapshot& folder, const RecordedUpdate& recorded);

// Converted from nothing: the empty file the conversion opened is all the
// backup can hold (the store's program, run between two updates, may have
// written one; then it is an original like any other).
bool convertedFromNothing(const RecordedConversion& conversion);

}  // namespace renovex
