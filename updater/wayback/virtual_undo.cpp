#include "wayback/virtual_undo.hpp"

#include <algorithm>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/resume_plan.hpp"
#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "driver/virtual_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

// The copies under their own names in the VirtualStore that are none of the
// update's (a recorded copy, live or stale, put back by an earlier way back
// is): the store's program wrote them after the update.
void findLaterCopies(platform::FileSystem& files, const RecordedUpdate& recorded, VirtualUndoPlan& plan,
                     std::vector<std::string>& problems) {
    // The update's look at the VirtualStore is on the record in full only
    // once the VirtualStore's line is: without it a copy there may be one
    // the update never recorded, which is the store's and stays.
    if (!recorded.virtualStore) return;
    for (const std::string& name : virtualizedDataFiles()) {
        const std::string path = fileInFolder(plan.store, name);
        try {
            if (!fileExists(files, path)) continue;
            const FileState now = fileStateOf(files, path);
            const auto live = recorded.virtualFiles.find(name);
            const auto stale = recorded.staleVirtualFiles.find(name);
            std::optional<FileFingerprint> recordedCopy;
            if (live != recorded.virtualFiles.end()) recordedCopy = live->second.live;
            if (stale != recorded.staleVirtualFiles.end()) recordedCopy = stale->second;
            if (recordedCopy) {
                // The update's own copy; or, with that copy set aside,
                // something written under the name since.
                if (now == recordedCopy) continue;
                if (fileStateOf(files, fileInFolder(plan.store, virtualCopyBackupName(name))) != recordedCopy) continue;
            }
            if (pathExists(files, fileInFolder(plan.store, keptName(name)))) {
                problems.push_back(name + " (VirtualStore): gravado depois da atualização, e " + keptName(name) +
                                   " já existe lá");
                continue;
            }
        } catch (const platform::Failure& failure) {
            problems.push_back(name + " (VirtualStore): não pôde ser lido (" + failure.description() + ")");
            continue;
        }
        plan.laterCopies.push_back(name);
    }
}

bool isLater(const VirtualUndoPlan& plan, const std::string& name) {
    return std::find(plan.laterCopies.begin(), plan.laterCopies.end(), name) != plan.laterCopies.end();
}

}  // namespace

VirtualUndoPlan planVirtualUndo(platform::Platform& platform, const InstallationFolder& folder,
                                const RecordedUpdate& recorded) {
    VirtualUndoPlan plan;
    const RecordedWayBack& way = recorded.wayBack;
    plan.version = recorded.previousVirtualVersion.has_value() && !way.virtualVersionPutBack;
    if (recorded.virtualStore && !recordedVirtualStoreIsOperators(platform, folder, recorded)) {
        plan.problems.push_back("VirtualStore " + recorded.virtualStore->folder + ": não é o da conta que usa o "
                                "Lumitape neste computador (execute o Desfaz com ela)");
        return plan;
    }
    platform::FileSystem& files = platform.files;
    // Where the store's program may have written since, whether or not the
    // update found anything there.
    if (recorded.virtualStore) {
        plan.store = recorded.virtualStore->folder;
        findLaterCopies(files, recorded, plan, plan.problems);
    }
    if (!recorded.hasVirtualCopies()) return plan;
    const std::string& store = recorded.virtualStore->folder;
    for (const auto& [name, file] : recorded.virtualFiles) {
        if (way.virtualFilesPutBack.count(name) != 0) continue;
        try {
            // A later copy under the name steps aside first.
            const FileState copy = isLater(plan, name) ? FileState{} : fileStateOf(files, fileInFolder(store, name));
            const FileState retired = fileStateOf(files, fileInFolder(store, virtualCopyBackupName(name)));
            if (copy != file.live && !(!copy && retired == file.live)) {
                plan.problems.push_back(name + " (VirtualStore): não foi encontrado ou não confere com o registro");
                continue;
            }
            if (file.folderCopy && *file.folderCopy != file.live) {
                const FileState backup = fileStateOf(files, folder.file(folderCopyBackupName(name)));
                // Without the backup, the folder's file must be back under its name already.
                if (backup != file.folderCopy && (backup || fileStateOf(files, folder.file(name)) != file.folderCopy)) {
                    plan.problems.push_back(folderCopyBackupName(name) +
                                            ": não foi encontrado ou não confere com o registro");
                    continue;
                }
            }
        } catch (const platform::Failure& failure) {
            plan.problems.push_back(name + ": não pôde ser lido (" + failure.description() + ")");
            continue;
        }
        plan.files.push_back(name);
    }
    // A stale copy only changed its name in the VirtualStore.
    for (const auto& [name, copy] : recorded.staleVirtualFiles) {
        if (way.virtualFilesPutBack.count(name) != 0) continue;
        try {
            const FileState now = isLater(plan, name) ? FileState{} : fileStateOf(files, fileInFolder(store, name));
            const FileState retired = fileStateOf(files, fileInFolder(store, virtualCopyBackupName(name)));
            if (now != copy && !(!now && retired == copy)) {
                plan.problems.push_back(name + " (VirtualStore): não foi encontrado ou não confere com o registro");
                continue;
            }
        } catch (const platform::Failure& failure) {
            plan.problems.push_back(name + ": não pôde ser lido (" + failure.description() + ")");
            continue;
        }
        plan.files.push_back(name);
    }
    return plan;
}

void undoVirtualFile(platform::Platform& platform, const InstallationFolder& folder, const RecordedUpdate& recorded,
                     const std::string& name) {
    platform::FileSystem& files = platform.files;
    const std::string& store = recorded.virtualStore->folder;
    const std::string copy = fileInFolder(store, name);
    const std::string retired = fileInFolder(store, virtualCopyBackupName(name));
    if (const auto stale = recorded.staleVirtualFiles.find(name); stale != recorded.staleVirtualFiles.end()) {
        // Never brought in: the folder's file is the way back's like any other.
        if (!fileExists(files, copy) && fileStateOf(files, retired) == stale->second) {
            files.rename(retired, copy);
            files.syncFolder(store);
        }
        if (fileStateOf(files, copy) != stale->second) throw platform::Failure(platform::ErrorNumber::FileNotFound);
        return;
    }
    const RecordedVirtualFile& file = recorded.virtualFiles.at(name);
    if (!fileExists(files, copy) && fileStateOf(files, retired) == file.live) {
        files.rename(retired, copy);
        files.syncFolder(store);
    }
    // The live data must be safe in the VirtualStore before the folder's name changes.
    if (fileStateOf(files, copy) != file.live) throw platform::Failure(platform::ErrorNumber::FileNotFound);
    const std::string inFolder = folder.file(name);
    const std::string backup = folder.file(folderCopyBackupName(name));
    const std::string temporary = folder.file(bringInTemporaryName(name));
    if (fileExists(files, temporary)) files.remove(temporary);
    if (!file.folderCopy) {
        if (fileExists(files, inFolder)) files.remove(inFolder);
    } else if (*file.folderCopy != file.live && fileExists(files, backup)) {
        if (fileExists(files, inFolder)) files.remove(inFolder);
        files.rename(backup, inFolder);
    }
    files.syncFolder(folder.path());
}

void keepLaterVirtualCopy(platform::Platform& platform, const std::string& store, const std::string& name) {
    platform::FileSystem& files = platform.files;
    if (!fileExists(files, fileInFolder(store, name))) return;  // kept by an earlier run
    files.rename(fileInFolder(store, name), fileInFolder(store, keptName(name)));
    files.syncFolder(store);
}

bool undoVirtualizedVersion(platform::Platform& platform, const InstallationFolder& folder,
                            const RecordedUpdate& recorded) {
    const std::optional<platform::RegistryLocation> key = virtualizationOf(platform, folder).versionKey;
    if (!key || !recorded.previousVirtualVersion) return false;
    const std::optional<std::string>& before = *recorded.previousVirtualVersion;
    if (!before) return apagaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue);
    std::string version = *before;
    return gravaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, version);
}

}  // namespace renovex
