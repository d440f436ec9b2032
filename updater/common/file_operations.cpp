/*
 * Carries out a planned list of file operations in order, choosing the handler for each by its
 * type through std::visit. Handlers work on names within the installation folder or the
 * VirtualStore and share two records: what was found, which goes back to the caller, and which
 * folder was changed, which decides the conditional syncs. An exception ends the list where it
 * stands, with earlier operations left done and no findings returned.
 */
#include "common/file_operations.hpp"

#include <memory>
#include <stdexcept>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/resume_plan.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

class OperationRunner {
public:
    OperationRunner(platform::FileSystem& files, const InstallationFolder& folder, const std::string& store)
        : files_(files), folder_(folder), store_(store) {}

    // Both records start afresh, so nothing from an earlier list counts.
    OperationFindings run(const std::vector<FileOperation>& operations) {
        findings_ = {};
        changed_ = {};
        for (const FileOperation& operation : operations) std::visit(*this, operation);
        return findings_;
    }

    void operator()(const RenameIfPresent& rename) {
        if (!there(rename.from, rename.where)) return;
        renameIn(rename.where, rename.from, rename.to);
    }
    void operator()(const Rename& rename) { renameIn(rename.where, rename.from, rename.to); }
    void operator()(const Remove& remove) {
        files_.remove(path(remove.name, Where::Folder));
        changedIn(Where::Folder) = true;
    }
    void operator()(const RemoveIfPresent& remove) {
        if (!there(remove.name, remove.where)) return;
        files_.remove(path(remove.name, remove.where));
        changedIn(remove.where) = true;
    }
    void operator()(const SyncFolder& sync) { files_.syncFolder(folderOf(sync.where)); }
    // A sync does not clear the mark, so a second one later in the list syncs again.
    void operator()(const SyncFolderIfChanged& sync) {
        if (changedIn(sync.where)) files_.syncFolder(folderOf(sync.where));
    }
    // A mismatch is only noted, not thrown: operations after it still run, and the caller has to
    // read the finding.
    void operator()(const VerifyOriginal& verify) {
        findings_.notTheOriginal = fingerprintOf(files_, path(verify.name, Where::Folder)) != verify.original;
    }
    void operator()(const TakeNameBackIfSetAside& back) {
        if (fileExists(files_, path(back.name, back.where))) return;
        if (fileStateOf(files_, path(back.setAside, back.where)) != back.copy) return;
        renameIn(back.where, back.setAside, back.name);
    }
    void operator()(const RequireCopy& require) {
        if (fileStateOf(files_, path(require.name, require.where)) != require.copy) {
            throw platform::Failure(platform::ErrorNumber::FileNotFound);
        }
    }
    // The attributes come from the open handle that is also copied, so exchanging the file under
    // that name in between has no effect. The temporary file is read back before the rename, so
    // the final name never holds a copy that failed the check.
    void operator()(const CopyInChecked& copy) {
        const std::unique_ptr<platform::ReadOnlyFile> opened = files_.openForReading(path(copy.from, Where::VirtualStore));
        if (!isOrdinaryFile(opened->attributes())) throw platform::Failure(platform::ErrorNumber::PathFileAccessError);
        const std::string temporary = path(copy.temporary, Where::Folder);
        files_.copyFrom(*opened, temporary);
        opened->close();
        if (fingerprintOf(files_, temporary) != copy.copy) {
            files_.remove(temporary);
            throw platform::Failure(platform::ErrorNumber::DeviceIoError);
        }
        renameIn(Where::Folder, copy.temporary, copy.name);
    }
    // If a run stops between the removal and the rename, the backup is still there and running the
    // operation again completes it. Once the rename is done, a repeat finds no backup and does
    // nothing.
    void operator()(const ReplaceWithBackupIfPresent& replace) {
        if (!fileExists(files_, path(replace.backup, Where::Folder))) return;
        if (fileExists(files_, path(replace.name, Where::Folder))) files_.remove(path(replace.name, Where::Folder));
        renameIn(Where::Folder, replace.backup, replace.name);
    }

private:
    const std::string& folderOf(Where where) const {
        if (where == Where::Folder) return folder_.path();
        // A std::logic_error rather than a platform::Failure, because the plan itself is wrong and
        // not the disk.
        if (store_.empty()) throw std::logic_error("an operation in the VirtualStore with none planned");
        return store_;
    }
    std::string path(const std::string& name, Where where) const { return fileInFolder(folderOf(where), name); }
    bool& changedIn(Where where) { return where == Where::Folder ? changed_.folder : changed_.store; }

    void renameIn(Where where, const std::string& from, const std::string& to) {
        files_.rename(path(from, where), path(to, where));
        changedIn(where) = true;
    }

    // The finding stays true once any file was found, in either folder.
    bool there(const std::string& name, Where where) {
        const bool found = fileExists(files_, path(name, where));
        findings_.fileThere = findings_.fileThere || found;
        return found;
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const std::string& store_;
    OperationFindings findings_;
    struct {
        bool folder = false;
        bool store = false;
    } changed_;
};

}  // namespace

OperationFindings runFileOperations(platform::FileSystem& files, const InstallationFolder& folder,
                                    const std::string& virtualStore, const std::vector<FileOperation>& operations) {
    return OperationRunner(files, folder, virtualStore).run(operations);
}

}  // namespace renovex
