#include "wayback/virtual_undo.hpp"

#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "driver/virtual_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

VirtualUndoPlan planVirtualUndo(platform::Platform& platform, const std::string& folder,
                                const RecordedUpdate& recorded) {
    VirtualUndoPlan plan;
    const RecordedWayBack& way = recorded.wayBack;
    plan.version = recorded.previousVirtualVersion.has_value() && way.settled.count("versao-virtual") == 0;
    if (recorded.virtualFiles.empty()) return plan;
    if (!recordedVirtualStoreIsOperators(platform, folder, recorded)) {
        plan.problems.push_back("VirtualStore " + recorded.virtualStore->folder + ": não é o da conta que usa o "
                                "Lumitape neste computador (execute o Desfaz com ela)");
        return plan;
    }
    platform::FileSystem& files = platform.files;
    const std::string& store = recorded.virtualStore->folder;
    for (const auto& [name, file] : recorded.virtualFiles) {
        if (way.settled.count("virtual " + name) != 0) continue;
        try {
            const FileState copy = fileStateOf(files, store + "\\" + name);
            const FileState retired = fileStateOf(files, store + "\\" + virtualCopyBackupName(name));
            if (copy != file.live && !(!copy && retired == file.live)) {
                plan.problems.push_back(name + " (VirtualStore): não foi encontrado ou não confere com o registro");
                continue;
            }
            if (file.folderCopy && *file.folderCopy != file.live) {
                const FileState backup = fileStateOf(files, folder + "\\" + folderCopyBackupName(name));
                // Without the backup, the folder's file must be back under its name already.
                if (backup != file.folderCopy && (backup || fileStateOf(files, folder + "\\" + name) != file.folderCopy)) {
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
    return plan;
}

void undoVirtualFile(platform::Platform& platform, const std::string& folder, const RecordedUpdate& recorded,
                     const std::string& name) {
    platform::FileSystem& files = platform.files;
    const RecordedVirtualFile& file = recorded.virtualFiles.at(name);
    const std::string& store = recorded.virtualStore->folder;
    const std::string copy = store + "\\" + name;
    const std::string retired = store + "\\" + virtualCopyBackupName(name);
    if (!fileExists(files, copy) && fileStateOf(files, retired) == file.live) {
        files.rename(retired, copy);
        files.syncFolder(store);
    }
    // The live data must be safe in the VirtualStore before the folder's name changes.
    if (fileStateOf(files, copy) != file.live) throw platform::Failure(platform::ErrorNumber::FileNotFound);
    const std::string inFolder = folder + "\\" + name;
    const std::string backup = folder + "\\" + folderCopyBackupName(name);
    const std::string temporary = folder + "\\" + bringInTemporaryName(name);
    if (fileExists(files, temporary)) files.remove(temporary);
    if (!file.folderCopy) {
        if (fileExists(files, inFolder)) files.remove(inFolder);
    } else if (*file.folderCopy != file.live && fileExists(files, backup)) {
        if (fileExists(files, inFolder)) files.remove(inFolder);
        files.rename(backup, inFolder);
    }
    files.syncFolder(folder);
}

bool undoVirtualizedVersion(platform::Platform& platform, const RecordedUpdate& recorded) {
    const std::optional<platform::RegistryLocation> key = platform.accounts.virtualizedMachineKey(kProductKey);
    if (!key || !recorded.previousVirtualVersion) return false;
    const std::optional<std::string>& before = *recorded.previousVirtualVersion;
    if (!before) return apagaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue);
    std::string version = *before;
    return gravaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, version);
}

}  // namespace renovex
