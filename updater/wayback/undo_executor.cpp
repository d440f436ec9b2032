#include "wayback/undo_executor.hpp"

#include "common/checksum.hpp"
#include "common/file_names.hpp"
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
    GroupOperations(platform::FileSystem& files, const InstallationFolder& folder) : files_(files), folder_(folder) {}

    GroupFindings run(const std::vector<FileOperation>& operations) {
        findings_ = {};
        changed_ = false;
        for (const FileOperation& operation : operations) std::visit(*this, operation);
        return findings_;
    }

    void operator()(const RenameIfPresent& rename) {
        if (!there(rename.from)) return;
        files_.rename(path(rename.from), path(rename.to));
        changed_ = true;
    }
    void operator()(const Rename& rename) {
        files_.rename(path(rename.from), path(rename.to));
        changed_ = true;
    }
    void operator()(const RemoveIfPresent& remove) {
        if (!there(remove.name)) return;
        files_.remove(path(remove.name));
        changed_ = true;
    }
    void operator()(const SyncFolder&) { files_.syncFolder(folder_.path()); }
    void operator()(const SyncFolderIfChanged&) {
        if (changed_) files_.syncFolder(folder_.path());
    }
    void operator()(const VerifyOriginal& verify) {
        findings_.notTheOriginal = fingerprintOf(files_, path(verify.name)) != verify.original;
    }

private:
    std::string path(const std::string& name) const { return folder_.file(name); }

    bool there(const std::string& name) {
        const bool found = fileExists(files_, path(name));
        findings_.fileThere = findings_.fileThere || found;
        return found;
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    GroupFindings findings_;
    bool changed_ = false;
};

}  // namespace

UndoExecutor::UndoExecutor(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record)
    : platform_(platform), folder_(folder), record_(record) {}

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
    GroupOperations operations(platform_.files, folder_);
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
