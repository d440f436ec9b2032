/*
 * Gathers, by reading alone, the file states that planVirtualUndo compares with the record.
 * takeVirtualStoreSnapshot first settles whether a VirtualStore was recorded and whether it is the
 * operator's; only then does the taker go through the virtualized names, the recorded live copies
 * and the stale ones. File states are cached by place and name, so a name met in several passes
 * keeps its first answer. The passes follow the planner's own lookups: a new lookup there needs
 * its counterpart here.
 */
#include "wayback/virtual_snapshot.hpp"

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/update_files.hpp"
#include "driver/virtual_store.hpp"

namespace renovex {

namespace {

class VirtualSnapshotTaker {
public:
    // recorded.virtualStore must hold a value here, since it is dereferenced for the store's path;
    // takeVirtualStoreSnapshot returns early when there is none.
    VirtualSnapshotTaker(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded), store_(recorded.virtualStore->folder) {}

    VirtualStoreSnapshot take() {
        for (const std::string& name : virtualizedDataFiles()) lookAtPossibleLaterCopy(name);
        const RecordedWayBack& way = recorded_.wayBack;
        for (const auto& [name, file] : recorded_.virtualFiles) {
            if (way.virtualFilesPutBack.count(name) != 0) continue;
            lookInStore(name);
            lookInStore(virtualCopyBackupName(name));
            // The planner needs the folder's backup only when the folder's copy differed from the
            // live one, so equal or absent copies cost no further reading.
            if (!file.folderCopy || *file.folderCopy == file.live) continue;
            // The name is read only when the backup is gone.
            const Looked<FileState>& backup = lookInFolder(folderCopyBackupName(name));
            if (const FileState* state = std::get_if<FileState>(&backup); state && !*state) lookInFolder(name);
        }
        for (const auto& [name, copy] : recorded_.staleVirtualFiles) {
            if (way.virtualFilesPutBack.count(name) != 0) continue;
            lookInStore(name);
            lookInStore(virtualCopyBackupName(name));
        }
        return std::move(snapshot_);
    }

private:
    // A copy under its own name is the update's, or a later one; the
    // update's set-aside copy tells them apart.
    void lookAtPossibleLaterCopy(const std::string& name) {
        const Looked<FileState>& now = lookInStore(name);
        const FileState* state = std::get_if<FileState>(&now);
        if (state == nullptr || !*state) return;
        // With no recorded copy, a file under the name is already a later one; only a mismatch
        // with a recorded copy calls for the set-aside one.
        if (const std::optional<FileFingerprint> recorded = recorded_.virtualCopyOf(name); recorded && *state != recorded) {
            lookInStore(virtualCopyBackupName(name));
        }
        const std::string kept = keptName(name);
        if (snapshot_.storeTaken.count(kept) == 0) {
            snapshot_.storeTaken.emplace(kept, lookWith<bool>([&] { return pathExists(files_, inStore(kept)); }));
        }
    }

    std::string inStore(const std::string& name) const { return fileInFolder(store_, name); }

    const Looked<FileState>& lookInStore(const std::string& name) {
        return lookAt(snapshot_.store, name, inStore(name));
    }
    const Looked<FileState>& lookInFolder(const std::string& name) {
        return lookAt(snapshot_.folder, name, folder_.file(name));
    }
    // The first answer stays, a failure included. The reference returned remains valid while other
    // names are added, because std::map does not move its elements.
    const Looked<FileState>& lookAt(std::map<std::string, Looked<FileState>>& seen, const std::string& name,
                                    const std::string& path) {
        if (const auto found = seen.find(name); found != seen.end()) return found->second;
        return seen.emplace(name, lookWith<FileState>([&] { return fileStateOf(files_, path); })).first->second;
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const RecordedUpdate& recorded_;
    const std::string store_;
    VirtualStoreSnapshot snapshot_;
};

}  // namespace

VirtualStoreSnapshot takeVirtualStoreSnapshot(platform::Platform& platform, const InstallationFolder& folder,
                                              const RecordedUpdate& recorded) {
    if (!recorded.virtualStore) return {};
    if (!recordedVirtualStoreIsOperators(platform, folder, recorded)) {
        VirtualStoreSnapshot foreign;
        foreign.operatorsStore = false;
        return foreign;
    }
    return VirtualSnapshotTaker(platform.files, folder, recorded).take();
}

}  // namespace renovex
