#include "install/program_replacement.hpp"

#include <functional>
#include <set>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/guard.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"
#include "install/expansion.hpp"

namespace renovex {

namespace {

class ProgramReplacement {
public:
    ProgramReplacement(platform::Platform& platform, ProgressReport& progress,
                       const InstallationFolder& installationFolder, RunRecord& record)
        : platform_(platform),
          progress_(progress),
          installation_(installationFolder),
          record_(record),
          guard_(platform.dialogs, errorDialog()) {}

    bool run() {
        bool expanded = false;
        if (!setAside(kPreviousProgram)) return false;
        if (!report(0.1f)) return false;
        if (!removeCompressedCopy(true)) return false;
        if (!report(0.2f)) return false;
        if (!step([&] { files().copy(shipped(kCompressedProgramName), installed(kCompressedProgramName)); })) return false;
        if (!report(0.45f)) return false;
        // The new program is never expanded over the previous one.
        if (!whenReplaceable(kProgramName, [&] {
                expanded =
                    expandeArquivo(platform_, installation_, installed(kCompressedProgramName), kProgramName);
            })) {
            return false;
        }
        if (expanded && !noteWritten(kProgramName)) return false;
        if (!report(0.7f)) return false;
        // The compressed copy goes whatever the expansion's outcome.
        if (!removeCompressedCopy(false)) return false;
        if (!report(0.8f)) return false;
        // No backup is cleared first: a backup left by an earlier run makes
        // the rename fail, and the operator decides.
        if (!setAside(kShippedMidFile)) return false;
        if (!placeShipped(kShippedMidFile.name)) return false;
        if (!report(0.9f)) return false;
        if (!setAside(kShippedConfigFile)) return false;
        if (!placeShipped(kShippedConfigFile.name)) return false;
        if (!step([&] { files().syncFolder(installation_.path()); })) return false;
        if (!report(1.0f)) return false;
        bool inPlace = false;
        if (guard_.run([&] { inPlace = fileExists(files(), installed(kProgramName)); }) == StepResult::Aborted) {
            return false;
        }
        return expanded && inPlace && allPlaced_;
    }

private:
    // Renames a present file to its backup name, once the record holds its
    // fingerprint; the previous program's old backup goes first. What the
    // record and the files say decides: a file already aside stays, a name
    // that was free stays this update's to fill.
    bool setAside(const SetAsideFileName& file) {
        FileState name;
        FileState backup;
        const StepResult looked = guard_.run([&] {
            name = fileStateOf(files(), installed(file.name));
            backup = fileStateOf(files(), installed(file.backup));
        });
        if (looked == StepResult::Aborted) return false;
        // Not known: nothing of it is moved, and nothing takes its place.
        if (looked != StepResult::Done) {
            allPlaced_ = false;
            return true;
        }
        const SetAsidePlan plan = planSetAsideMoves(record_.recorded(), file, name, backup);
        if (plan.stopText) {
            allPlaced_ = false;
            platform_.dialogs.showMessage(platform::MessageBox{*plan.stopText, "Erro", platform::Buttons::Ok,
                                                               platform::Icon::Stop, platform::DefaultButton::First});
            return true;
        }
        if (!runPlannedActions(guard_, files(), record_, installation_, plan.actions)) return false;
        if (plan.nameFree) free_.insert(file.name);
        if (!plan.rename) return true;
        const StepResult renamed =
            guard_.run([&] { static_cast<void>(runFileOperations(files(), installation_, {}, {*plan.rename})); });
        if (renamed == StepResult::Done) free_.insert(file.name);
        return renamed != StepResult::Aborted;
    }

    // The shipped file takes the name unless the original is still there.
    bool placeShipped(const char* name) {
        bool copied = false;
        if (!whenReplaceable(name, [&] {
                files().copy(shipped(name), installed(name));
                copied = true;
            })) {
            return false;
        }
        return !copied || noteWritten(name);
    }

    // What the update left under the name, so that the way back removes it
    // only while it holds just that. Not known: the way back keeps the file.
    bool noteWritten(const char* name) {
        FileState state;
        const StepResult looked = guard_.run([&] { state = fileStateOf(files(), installed(name)); });
        if (looked == StepResult::Aborted) return false;
        if (looked == StepResult::Done && state) record_.write(record::Gravado{name, *state});
        return true;
    }

    // The update's own compressed copy; its deletion is recorded with what
    // it deletes. `onlyWhenPresent`: the first removal, of a copy that is
    // there; the second runs whatever the existence test says (Ignore after
    // a failed test goes on with the removal).
    bool removeCompressedCopy(bool onlyWhenPresent) {
        FileState state;
        const StepResult looked =
            guard_.run([&] { state = fileStateOf(files(), installed(kCompressedProgramName)); });
        if (looked == StepResult::Aborted) return false;
        const std::optional<FileState> seen = looked == StepResult::Done ? std::optional(state) : std::nullopt;
        return runPlannedActions(guard_, files(), record_, installation_,
                                 planCompressedCopyRemoval(onlyWhenPresent, seen));
    }

    // Runs the change only when the file under `name` was set aside (or was
    // never there) and is no recorded original; otherwise the part is left
    // undone.
    bool whenReplaceable(const char* name, const std::function<void()>& change) {
        if (free_.count(name) == 0) {
            allPlaced_ = false;
            return true;
        }
        FileState state;
        const StepResult looked = guard_.run([&] { state = fileStateOf(files(), installed(name)); });
        if (looked == StepResult::Aborted) return false;
        if (looked != StepResult::Done || !mayReplace(record_.recorded(), name, state)) {
            allPlaced_ = false;
            return true;
        }
        return step(change);
    }

    platform::FileSystem& files() { return platform_.files; }
    std::string installed(const std::string& name) const { return installation_.file(name); }
    std::string shipped(const std::string& name) const {
        return fileInFolder(platform_.application.programFolder(), name);
    }

    // One guarded step; false when the operator chose Abort.
    bool step(const std::function<void()>& action) { return guard_.proceed(action); }

    bool report(float status) {
        return step([&] { progress_.updtStatus(status); });
    }

    platform::Platform& platform_;
    ProgressReport& progress_;
    const InstallationFolder installation_;
    RunRecord& record_;
    Guard guard_;
    bool allPlaced_ = true;
    std::set<std::string> free_;  // names whose file may now be replaced
};

}  // namespace

std::vector<PlannedAction> planCompressedCopyRemoval(bool onlyWhenPresent, const std::optional<FileState>& seen) {
    if (seen && !*seen) {
        if (onlyWhenPresent) return {};
        // Known to be gone: nothing to record, and the removal says so itself.
        return {Proceed{Remove{kCompressedProgramName}}};
    }
    return {RecordLine{record::Apagando{kCompressedProgramName, seen.value_or(FileState{})}},
            Proceed{Remove{kCompressedProgramName}}};
}

SetAsidePlan planSetAsideMoves(const RecordedUpdate& recorded, const SetAsideFileName& file, const FileState& name,
                               const FileState& backup) {
    SetAsidePlan plan;
    switch (planSetAside(recorded, file, name, backup)) {
    case SetAsideAction::AlreadyAside: plan.nameFree = true; return plan;
    case SetAsideAction::NothingThere:
        if (recorded.foundAbsent.count(file.name) == 0) plan.actions.push_back(RecordLine{record::Ausente{file.name}});
        plan.nameFree = true;
        return plan;
    case SetAsideAction::Stop: plan.stopText = originalMissingText(file.name, file.backup); return plan;
    case SetAsideAction::DeleteOldBackupThenSetAside:
        plan.actions = {RecordLine{record::Apagando{file.backup, backup}}, Proceed{Remove{file.backup}}};
        break;
    case SetAsideAction::SetAside: break;
    }
    plan.actions.push_back(RecordLine{record::Guardando{file.name, file.backup, *name}});
    plan.rename = Rename{file.name, file.backup};
    return plan;
}

bool atualizaPrograma(platform::Platform& platform, ProgressReport& progress,
                      const InstallationFolder& installationFolder, RunRecord& record) {
    return ProgramReplacement(platform, progress, installationFolder, record).run();
}

}  // namespace renovex
