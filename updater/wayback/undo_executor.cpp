#include "wayback/undo_executor.hpp"

#include <stdexcept>
#include <utility>

#include "common/checksum.hpp"
#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/resume_plan.hpp"
#include "common/guard.hpp"

namespace renovex {

namespace {

// What one run of a group found; a group run again finds it anew.
struct GroupFindings {
    bool fileThere = false;     // an operation on a file that may be absent found it
    bool notTheOriginal = false;
};

class GroupOperations {
public:
    GroupOperations(platform::FileSystem& files, const InstallationFolder& folder, const std::string& store)
        : files_(files), folder_(folder), store_(store) {}

    GroupFindings run(const std::vector<FileOperation>& operations) {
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
    void operator()(const RemoveIfPresent& remove) {
        if (!there(remove.name, remove.where)) return;
        files_.remove(path(remove.name, remove.where));
        changedIn(remove.where) = true;
    }
    void operator()(const SyncFolder& sync) { files_.syncFolder(folderOf(sync.where)); }
    void operator()(const SyncFolderIfChanged& sync) {
        if (changedIn(sync.where)) files_.syncFolder(folderOf(sync.where));
    }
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
    void operator()(const ReplaceWithBackupIfPresent& replace) {
        if (!fileExists(files_, path(replace.backup, Where::Folder))) return;
        if (fileExists(files_, path(replace.name, Where::Folder))) files_.remove(path(replace.name, Where::Folder));
        renameIn(Where::Folder, replace.backup, replace.name);
    }

private:
    const std::string& folderOf(Where where) const {
        if (where == Where::Folder) return folder_.path();
        if (store_.empty()) throw std::logic_error("an operation in the VirtualStore with none planned");
        return store_;
    }
    std::string path(const std::string& name, Where where) const { return fileInFolder(folderOf(where), name); }
    bool& changedIn(Where where) { return where == Where::Folder ? changed_.folder : changed_.store; }

    void renameIn(Where where, const std::string& from, const std::string& to) {
        files_.rename(path(from, where), path(to, where));
        changedIn(where) = true;
    }

    bool there(const std::string& name, Where where) {
        const bool found = fileExists(files_, path(name, where));
        findings_.fileThere = findings_.fileThere || found;
        return found;
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const std::string& store_;
    GroupFindings findings_;
    struct {
        bool folder = false;
        bool store = false;
    } changed_;
};

}  // namespace

UndoExecutor::UndoExecutor(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           std::string virtualStore)
    : platform_(platform), folder_(folder), record_(record), virtualStore_(std::move(virtualStore)) {}

ChangeEnd UndoExecutor::run(const FileChange& change, UndoReport& report) {
    const ChangeEnd end = carryOut(change);
    switch (end) {
    case ChangeEnd::Done: report.done.push_back(change.texts.done); break;
    case ChangeEnd::Left: report.left.push_back(change.texts.left); break;
    case ChangeEnd::NotTheOriginal: report.left.push_back(change.texts.notTheOriginal); break;
    case ChangeEnd::NothingThere: break;
    }
    return end;
}

ChangeEnd UndoExecutor::carryOut(const FileChange& change) {
    GroupOperations operations(platform_.files, folder_, virtualStore_);
    bool fileThere = false;
    for (const UndoAction& action : change.actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            if (!note(line->event)) return ChangeEnd::Left;
            continue;
        }
        const Guarded& group = std::get<Guarded>(action);
        GroupFindings found;
        if (!step(group.what, [&] { found = operations.run(group.operations); })) return ChangeEnd::Left;
        if (found.notTheOriginal) return ChangeEnd::NotTheOriginal;
        fileThere = fileThere || found.fileThere;
    }
    return change.quietWhenNothingWasThere && !fileThere ? ChangeEnd::NothingThere : ChangeEnd::Done;
}

bool UndoExecutor::step(const std::string& what, const std::function<void()>& change) {
    if (aborted_) return false;
    Guard guard(platform_.dialogs, errorDialogWithPrefix(what + "\n\n"));
    const StepResult result = guard.run(change);
    if (result == StepResult::Aborted) aborted_ = true;
    return result == StepResult::Done;
}

bool UndoExecutor::note(const record::Event& event) {
    if (aborted_) return false;
    record_.write(event);
    return true;
}

}  // namespace renovex
