#include "wayback/virtual_undo.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/resume_plan.hpp"
#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "driver/virtual_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

class VirtualUndoPlanner {
public:
    VirtualUndoPlanner(const VirtualStoreSnapshot& snapshot, const RecordedUpdate& recorded)
        : snapshot_(snapshot), recorded_(recorded) {}

    VirtualUndoPlan plan() {
        const RecordedWayBack& way = recorded_.wayBack;
        plan_.version = recorded_.previousVirtualVersion.has_value() && !way.virtualVersionPutBack;
        if (!recorded_.virtualStore) return std::move(plan_);
        if (!snapshot_.operatorsStore) {
            plan_.problems.push_back({recorded_.virtualStore->folder, UndoProblemKind::ForeignVirtualStore, {}});
            return std::move(plan_);
        }
        // Where the store's program may have written since, whether or not
        // the update found anything there.
        plan_.store = recorded_.virtualStore->folder;
        for (const std::string& name : virtualizedDataFiles()) findLaterCopy(name);
        for (const auto& [name, file] : recorded_.virtualFiles) {
            if (way.virtualFilesPutBack.count(name) == 0) planLiveFile(name, file);
        }
        // A stale copy only changed its name in the VirtualStore.
        for (const auto& [name, copy] : recorded_.staleVirtualFiles) {
            if (way.virtualFilesPutBack.count(name) == 0) planStaleFile(name, copy);
        }
        return std::move(plan_);
    }

private:
    // A copy under its own name that is none of the update's (a recorded
    // copy, live or stale, put back by an earlier way back is): the store's
    // program wrote it after the update, and it is kept as NAME.depois.
    void findLaterCopy(const std::string& name) {
        const FileState* now = readable(lookedUp(snapshot_.store, name), UndoProblemKind::VirtualCopyUnreadable, name);
        if (now == nullptr || !*now) return;
        if (const std::optional<FileFingerprint> recorded = recorded_.virtualCopyOf(name)) {
            // The update's own copy; or, with that copy set aside, something
            // written under the name since.
            if (*now == recorded) return;
            const FileState* retired = readable(lookedUp(snapshot_.store, virtualCopyBackupName(name)),
                                                UndoProblemKind::VirtualCopyUnreadable, name);
            if (retired == nullptr || *retired != recorded) return;
        }
        const Looked<bool>& taken = lookedUp(snapshot_.storeTaken, keptName(name));
        if (const ReadFailure* failure = failureIn(taken)) {
            plan_.problems.push_back({name, UndoProblemKind::VirtualCopyUnreadable, failure->description});
            return;
        }
        if (std::get<bool>(taken)) {
            plan_.problems.push_back({name, UndoProblemKind::LaterVirtualCopyNameTaken, {}});
            return;
        }
        plan_.laterCopies.push_back(name);
    }

    void planLiveFile(const std::string& name, const RecordedVirtualFile& file) {
        // A later copy under the name steps aside first.
        const FileState nothing;
        const FileState* copy = isLater(name) ? &nothing : readable(lookedUp(snapshot_.store, name),
                                                                    UndoProblemKind::Unreadable, name);
        if (copy == nullptr) return;
        if (!copyThere(name, *copy, file.live)) return;
        if (file.folderCopy && *file.folderCopy != file.live) {
            const std::string backupName = folderCopyBackupName(name);
            const FileState* backup = readable(lookedUp(snapshot_.folder, backupName), UndoProblemKind::Unreadable, name);
            if (backup == nullptr) return;
            if (*backup != file.folderCopy) {
                // Without the backup, the folder's file must be back under its name already.
                if (*backup) return notAsRecorded(backupName);
                const FileState* inFolder = readable(lookedUp(snapshot_.folder, name), UndoProblemKind::Unreadable, name);
                if (inFolder == nullptr) return;
                if (*inFolder != file.folderCopy) return notAsRecorded(backupName);
            }
        }
        plan_.files.push_back(name);
    }

    void planStaleFile(const std::string& name, const FileFingerprint& copy) {
        const FileState nothing;
        const FileState* now = isLater(name) ? &nothing : readable(lookedUp(snapshot_.store, name),
                                                                   UndoProblemKind::Unreadable, name);
        if (now == nullptr || !copyThere(name, *now, copy)) return;
        plan_.files.push_back(name);
    }

    // The update's copy is under its name, or set aside with the name free.
    bool copyThere(const std::string& name, const FileState& now, const FileFingerprint& copy) {
        const FileState* retired =
            readable(lookedUp(snapshot_.store, virtualCopyBackupName(name)), UndoProblemKind::Unreadable, name);
        if (retired == nullptr) return false;
        if (now == copy || (!now && *retired == copy)) return true;
        plan_.problems.push_back({name, UndoProblemKind::VirtualCopyNotAsRecorded, {}});
        return false;
    }

    void notAsRecorded(const std::string& backupName) {
        plan_.problems.push_back({backupName, UndoProblemKind::FolderCopyNotAsRecorded, {}});
    }

    // What was read, or nothing once the failure is a problem of the plan.
    const FileState* readable(const Looked<FileState>& looked, UndoProblemKind kind, const std::string& name) {
        if (const ReadFailure* failure = failureIn(looked)) {
            plan_.problems.push_back({name, kind, failure->description});
            return nullptr;
        }
        return &std::get<FileState>(looked);
    }

    bool isLater(const std::string& name) const {
        return std::find(plan_.laterCopies.begin(), plan_.laterCopies.end(), name) != plan_.laterCopies.end();
    }

    const VirtualStoreSnapshot& snapshot_;
    const RecordedUpdate& recorded_;
    VirtualUndoPlan plan_;
};

}  // namespace

VirtualUndoPlan planVirtualUndo(const VirtualStoreSnapshot& snapshot, const RecordedUpdate& recorded) {
    return VirtualUndoPlanner(snapshot, recorded).plan();
}

UndoChange virtualPutBackChange(const std::string& name, const RecordedUpdate& recorded) {
    const std::string retired = virtualCopyBackupName(name);
    const bool stale = recorded.staleVirtualFiles.count(name) != 0;
    const FileFingerprint copy = stale ? recorded.staleVirtualFiles.at(name) : recorded.virtualFiles.at(name).live;
    Guarded group{"Devolvendo " + name + " ao VirtualStore",
                  {TakeNameBackIfSetAside{name, retired, copy, Where::VirtualStore},
                   SyncFolderIfChanged{Where::VirtualStore},
                   // The live data must be safe in the VirtualStore before the folder's name changes.
                   RequireCopy{name, copy, Where::VirtualStore}}};
    // A stale copy was never brought in: the folder's file is the way back's like any other.
    if (!stale) {
        const RecordedVirtualFile& file = recorded.virtualFiles.at(name);
        group.operations.push_back(RemoveIfPresent{bringInTemporaryName(name)});
        if (!file.folderCopy) {
            group.operations.push_back(RemoveIfPresent{name});
        } else if (*file.folderCopy != file.live) {
            group.operations.push_back(ReplaceWithBackupIfPresent{folderCopyBackupName(name), name});
        }
        group.operations.push_back(SyncFolder{});
    }
    UndoChange change;
    change.actions = {std::move(group), RecordLine{record::DesfazVirtual{name}}};
    change.texts = {name + ": VirtualStore e pasta como antes",
                    name + " não voltou a ser como antes no VirtualStore e na pasta", {}};
    return change;
}

UndoChange laterVirtualCopyKeepChange(const std::string& name) {
    const std::string kept = keptName(name);
    UndoChange change;
    // Kept by an earlier run when it is no longer under its name.
    change.actions = {RecordLine{record::DesfazVirtualDepois{name}},
                      Guarded{"Guardando " + name + " do VirtualStore como " + kept,
                              {RenameIfPresent{name, kept, Where::VirtualStore}, SyncFolderIfChanged{Where::VirtualStore}}}};
    change.texts = {name + " do VirtualStore guardado como " + kept,
                    name + " do VirtualStore não foi guardado como " + kept, {}};
    return change;
}

bool undoVirtualizedVersion(platform::Platform& platform, const InstallationFolder& folder,
                            const std::optional<std::string>& before) {
    const std::optional<platform::RegistryLocation> key = virtualizationOf(platform, folder).versionKey;
    if (!key) return false;
    if (!before) return apagaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue);
    std::string version = *before;
    return gravaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, version);
}

}  // namespace renovex
