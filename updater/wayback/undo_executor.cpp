/*
 * Carries out planned undo changes one by one and sorts how each ended into the report. runAll
 * hands a change to run, which lets carryOut go through its actions: record lines pass through
 * note, while file groups and outside operations pass through step. Both share aborted_, which
 * step sets when the guard reports an abort and nothing clears; from then on every record line and
 * step is refused, so later changes with actions end as Left untouched.
 */
#include "wayback/undo_executor.hpp"

#include <set>
#include <utility>

#include "common/guard.hpp"
#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "install/startup_shortcut.hpp"
#include "wayback/outside_values.hpp"
#include "wayback/virtual_undo.hpp"

namespace renovex {

namespace {

// The registry's calls answer false when the system refused them: a failure
// the error box can offer to try again.
void refusedUnless(bool changed) {
    if (!changed) throw platform::Failure(platform::ErrorNumber::PermissionDenied);
}

// Visitor with one overload for each kind of outside operation. A refusal has to leave as an
// exception, because step learns of a failure only through its guard.
class OutsideRunner {
public:
    OutsideRunner(platform::Platform& platform, const InstallationFolder& folder)
        : platform_(platform), folder_(folder) {}

    void operator()(const PutValueBack& put) {
        const ValuePutBack& putBack = putBackOf(put.value.part);
        // No earlier value means the name did not exist before, so putting it back is removing it.
        if (put.before) putBack.save(platform_, put.value.name, *put.before);
        else putBack.remove(platform_, put.value.name);
    }
    void operator()(const RemoveStartupEntry&) {
        platform_.shell.removeShellLink(kStartupFolderName, kStartupLinkName);
    }
    void operator()(const PutVersionBack& put) {
        // The empty fallback is never written: without an earlier version the other branch deletes
        // the value.
        std::string version = put.before.value_or("");
        refusedUnless(put.before ? gravaValorRegistro(platform_.registry, platform::kHiveLocalMachine, kProductKey,
                                                      kVersionValue, version)
                                 : apagaValorRegistro(platform_.registry, platform::kHiveLocalMachine, kProductKey,
                                                      kVersionValue));
    }
    void operator()(const PutVirtualVersionBack& put) {
        refusedUnless(undoVirtualizedVersion(platform_, folder_, put.before));
    }

private:
    platform::Platform& platform_;
    const InstallationFolder& folder_;
};

}  // namespace

UndoExecutor::UndoExecutor(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           std::string virtualStore)
    : platform_(platform), folder_(folder), record_(record), virtualStore_(std::move(virtualStore)) {}

ChangeEnd UndoExecutor::run(const UndoChange& change, UndoReport& report) {
    const ChangeEnd end = carryOut(change);
    switch (end) {
    case ChangeEnd::Done: report.done.push_back(change.texts.done); break;
    case ChangeEnd::Left: report.left.push_back(change.texts.left); break;
    // Listed as left under its own text, but runAll does not hold back waiting changes for it, as
    // it does for Left.
    case ChangeEnd::NotTheOriginal: report.left.push_back(change.texts.notTheOriginal); break;
    case ChangeEnd::NothingThere: break;
    }
    return end;
}

ChangeEnd UndoExecutor::carryOut(const UndoChange& change) {
    bool fileThere = false;
    for (const UndoAction& action : change.actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            if (!note(line->event)) return ChangeEnd::Left;
            continue;
        }
        if (const GuardedOutside* outside = std::get_if<GuardedOutside>(&action)) {
            if (!step(outside->what, [&] { std::visit(OutsideRunner(platform_, folder_), outside->operation); })) {
                return ChangeEnd::Left;
            }
            continue;
        }
        const Guarded& group = std::get<Guarded>(action);
        // Declared outside the lambda to outlive it; a repeated attempt that succeeds assigns it
        // whole.
        OperationFindings found;
        const bool done = step(group.what, [&] {
            found = runFileOperations(platform_.files, folder_, virtualStore_, group.operations);
        });
        if (!done) return ChangeEnd::Left;
        // The group ran, yet the change's remaining actions, record lines included, are skipped.
        if (found.notTheOriginal) return ChangeEnd::NotTheOriginal;
        // One group that found a file is enough: false, true, false ends as Done even for a quiet
        // change.
        fileThere = fileThere || found.fileThere;
    }
    return change.quietWhenNothingWasThere && !fileThere ? ChangeEnd::NothingThere : ChangeEnd::Done;
}

UndoReport UndoExecutor::runAll(const std::vector<UndoChange>& changes) {
    UndoReport report;
    // Filled as the list runs, so a restore must come before the changes that wait for it.
    std::set<std::string> notRestored;
    for (const UndoChange& change : changes) {
        if (change.waitsFor && notRestored.count(*change.waitsFor) != 0) {
            report.left.push_back(change.texts.left);
            continue;
        }
        // Only a restore left undone holds back what waits for it.
        if (run(change, report) == ChangeEnd::Left && change.restores) notRestored.insert(*change.restores);
    }
    // Tested first, since a stopped run usually has lines in left too and would pass for
    // Incomplete.
    if (aborted_) report.progress = UndoProgress::Aborted;
    else if (!report.left.empty()) report.progress = UndoProgress::Incomplete;
    return report;
}

bool UndoExecutor::step(const std::string& what, const std::function<void()>& change) {
    if (aborted_) return false;
    Guard guard(platform_.dialogs, errorDialogWithPrefix(what + "\n\n"));
    const StepResult result = guard.run(change);
    // An ignored failure also returns false but leaves aborted_ alone, so the next change still
    // runs.
    if (result == StepResult::Aborted) aborted_ = true;
    return result == StepResult::Done;
}

bool UndoExecutor::note(const record::Event& event) {
    if (aborted_) return false;
    // Written outside any guard: an exception here passes through run and runAll, and the caller
    // gets no report.
    record_.write(event);
    return true;
}

}  // namespace renovex
