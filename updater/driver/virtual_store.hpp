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

#include "common/resume_plan.hpp"
#include "common/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// The folder's own file while the VirtualStore copy takes its name.
std::string folderCopyBackupName(const std::string& name);
// The VirtualStore copy once it no longer hides the folder's file.
std::string virtualCopyBackupName(const std::string& name);
// The copy being brought in, before it takes the name.
std::string bringInTemporaryName(const std::string& name);

struct VirtualCopy {
    std::string name;
    FileFingerprint live;
    std::optional<FileFingerprint> folderCopy;
};

struct VirtualStoreFindings {
    std::optional<std::string> folder;  // the operator's VirtualStore folder, when there is one
    std::vector<VirtualCopy> copies;    // files of the update with a copy there
    // Copies in other accounts' VirtualStores ("LOJA\ana: C:\...\DadosCli.lpd"):
    // the update cannot tell which is the store's data.
    std::vector<std::string> foreignCopies;
    std::map<std::string, std::int64_t> liveLengths() const;
};

// Looks in the operator's VirtualStore and the other accounts' for copies of
// every file the update reads or replaces. Changes nothing; failures escape.
VirtualStoreFindings findVirtualCopies(platform::Platform& platform, const std::string& folder);

// Before anything changes: puts the copies found to the operator (OK goes
// on, Cancelar ends) and stops on copies that cannot be reconciled. False:
// the run ends with nothing changed.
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

enum class RetireAction { Done, Retire, Stop };
RetireAction planRetire(const RecordedVirtualFile& file, const FileState& virtualCopy, const FileState& retired);

// The bring-in part's body: records the VirtualStore and each copy (before
// any of them moves), then brings each into the folder. True when every
// file is in place.
bool bringInVirtualCopies(platform::Platform& platform, const std::string& folder, RunRecord& record,
                          const VirtualStoreFindings& findings);

// The retiring part's body: each recorded copy takes its backup name in
// the VirtualStore. True when none is left under its own name.
bool retireVirtualCopies(platform::Platform& platform, const std::string& folder, RunRecord& record);

// The version value into the operator's virtualized key too, when there is
// one (its previous value recorded first). False when it was refused.
bool writeVirtualizedVersion(platform::Platform& platform, RunRecord& record);

// The summary's lines on the VirtualStore and the operator's account.
std::vector<std::string> virtualStoreSummaryLines(const RecordedUpdate& recorded);

// The operator's VirtualStore folder as it is now, and whether it is the
// one the record names (a folder read from the record is used only then).
bool recordedVirtualStoreIsOperators(platform::Platform& platform, const std::string& folder,
                                     const RecordedUpdate& recorded);

}  // namespace renovex
