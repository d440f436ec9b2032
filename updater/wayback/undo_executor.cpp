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
    bool fileThere = false;
    for (const UndoAction& action : change.actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            if (!note(line->event)) return ChangeEnd::Left;
            continue;
        }
        const Guarded& group = std::get<Guarded>(action);
        OperationFindings found;
        if (!step(group.what, [&] { found = runFileOperations(platform_.files, folder_, virtualStore_, group.operations); })) return ChangeEnd::Left;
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
