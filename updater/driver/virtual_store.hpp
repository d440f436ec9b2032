#pragma once
// The operator's VirtualStore: on Windows with user account control, the
// store's program (old, without a manifest) writes its data there instead
// of in the installation folder, and from then on reads them back from
// there. Renovex runs elevated and sees the folder's stale files, so before
// it changes anything it looks for those copies, and as recorded parts it
// brings them into the folder before the conversions (the folder's own file
// kept as NAME.pasta-ant) and, once every other part is done, renames them
// out of the way (NAME.virtual-ant), so the store's program sees the
// converted data and the new program. Every move is planned from
// fingerprints, so a cut anywhere is finished by the next run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/file_operations.hpp"
#include "common/installation_folder.hpp"
#include "common/resume_plan.hpp"
#include "record/run_record.hpp"
#include "driver/virtualization.hpp"
#include "platform/platform.hpp"

namespace renovex {


struct VirtualCopy {
    std::string name;
    FileFingerprint live;  // the VirtualStore copy
    std::optional<FileFingerprint> folderCopy;
    // Not what the store's program sees (virtualization is not in force):
    // set aside at the end, never brought in.
    bool stale = false;
    // The copy left behind was written later than the one taken.
    bool newerLeftBehind = false;
    platform::WriteTime storeWritten;
    std::optional<platform::WriteTime> folderWritten;
};

struct VirtualStoreFindings {
    VirtualizationVerdict verdict;
    std::optional<std::string> folder;  // the operator's VirtualStore folder, when there is one
    std::vector<VirtualCopy> copies;    // files of the update with a copy there
    // Copies in other accounts' VirtualStores ("LOJA\ana: C:\...\DadosCli.lpd"),
    // looked for while virtualization is in force: the update cannot tell
    // which is the store's data.
    std::vector<std::string> foreignCopies;
    // Virtualization is in force, yet the operator's VirtualStore cannot be
    // found: where the store's data are cannot be known.
    bool storeUnknown() const { return verdict.inForce && !verdict.store; }
    // The lengths of the copies that will be brought into the folder.
    std::map<std::string, std::int64_t> liveLengths() const;
};

// Judges virtualization for the folder from the facts Windows decides it
// from, and looks in the operator's VirtualStore and, while it is in force,
// the other accounts' for copies of every data file the update reads or
// replaces (never the program file: Windows never virtualizes an .exe).
// Changes nothing; failures escape.
VirtualStoreFindings findVirtualCopies(platform::Platform& platform, const InstallationFolder& folder);

// The data files of the update that may have a VirtualStore copy.
std::vector<std::string> virtualizedDataFiles();

// Where the operator's VirtualStore held none of the update's files: its
// line for the record's opening (nothing otherwise), so that the way back
// knows a copy found there later was written after the update.
std::vector<record::Event> emptyVirtualStoreLine(platform::Platform& platform, const VirtualStoreFindings& findings,
                                                 const RecordedUpdate& recorded);

// The verdict alone, as findVirtualCopies reaches it.
VirtualizationVerdict virtualizationOf(platform::Platform& platform, const InstallationFolder& folder);

// Before anything changes: puts the copies found to the operator (OK goes
// on, Cancelar ends): live copies to be brought in, or stale ones to be set
// aside, with both dates where the copy left behind is the newer; stops on
// copies that cannot be reconciled. False: the run ends with nothing changed.
bool acceptVirtualCopies(platform::Platform& platform, const VirtualStoreFindings& findings,
                         const RecordedUpdate& recorded);

// Before anything changes: when the update runs as another account and
// cannot reach the operator's settings or start-up folder, says so (OK goes
// on, Cancelar ends). False: the run ends with nothing changed.
bool acceptOperatorAccount(platform::Platform& platform, const platform::OperatorAccount& account);

enum class BringInAction { Done, SetAsideFolderCopy, CopyLive, Stop };
// The next move for one file, from what the record says of it and the
// states of the folder's name, its backup name and the VirtualStore copy.
BringInAction planBringIn(const RecordedVirtualFile& file, const FileState& folderName, const FileState& folderBackup,
                          const FileState& virtualCopy);

// The moves that bring one recorded copy into the folder from where the
// states say it is, as planBringIn decides them move after move; `stops`:
// the last move leads to a state the update did not make, which ends there.
struct BringInMoves {
    std::vector<FileOperation> operations;
    bool stops = false;
    friend bool operator==(const BringInMoves&, const BringInMoves&) = default;
};
BringInMoves planBringInMoves(const std::string& name, const RecordedVirtualFile& file, FileState folderName,
                              FileState folderBackup, const FileState& virtualCopy);

enum class RetireAction { Done, Retire, Stop };
// copy: the VirtualStore copy's fingerprint as recorded, live or stale.
RetireAction planRetire(const FileFingerprint& copy, const FileState& virtualCopy, const FileState& retired);

// The bring-in part's body: records each copy, live or stale, then the
// VirtualStore (so a record naming the VirtualStore names every copy found
// there), before any of them moves; then brings each live one into the
// folder. True when every file is in place.
bool bringInVirtualCopies(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                          const VirtualStoreFindings& findings);

// The retiring part's body: each recorded copy, live or stale, takes its
// backup name in the VirtualStore. True when none is left under its own name.
bool retireVirtualCopies(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record);

// The version value into the operator's virtualized key too, where the
// store's program wrote one (its previous value recorded first): a key
// there that cannot be written is put to the operator in the error box.
// False when it was not written.
bool writeVirtualizedVersion(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record);

// The summary's lines on the VirtualStore and the operator's account.
std::vector<std::string> virtualStoreSummaryLines(const RecordedUpdate& recorded);

// The operator's VirtualStore folder as it is now, and whether it is the
// one the record names (a folder read from the record is used only then).
bool recordedVirtualStoreIsOperators(platform::Platform& platform, const InstallationFolder& folder,
                                     const RecordedUpdate& recorded);

}  // namespace renovex
