#include "wayback/undo_steps.hpp"

#include <algorithm>
#include <functional>

#include "common/checksum.hpp"
#include "common/file_names.hpp"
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

class WayBackSteps {
public:
    WayBackSteps(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                 const RecordedUpdate& recorded)
        : platform_(platform), folder_(folder), record_(record), recorded_(recorded) {}

    UndoReport run(const UndoPlan& plan) {
        for (const std::string& name : plan.laterVirtualCopies) keepLaterCopy(plan.virtualStore, name);
        for (const FileRestore& restore : plan.restores) restoreFile(restore);
        for (const std::string& name : plan.virtualFiles) restoreVirtualFile(name);
        for (const FileRemoval& removal : plan.removals) removeFile(removal);
        for (const OutsideValue& value : plan.values) restoreValue(value);
        if (plan.startupEntry) removeStartupEntry();
        if (plan.version) restoreVersion();
        if (plan.virtualVersion) restoreVirtualizedVersion();
        if (aborted_) report_.progress = UndoProgress::Aborted;
        else if (!report_.left.empty()) report_.progress = UndoProgress::Incomplete;
        return std::move(report_);
    }

private:
    platform::FileSystem& files() { return platform_.files; }
    std::string path(const std::string& name) const { return folder_.file(name); }

    // One change under the error dialog; true when it happened. Abort
    // stops every step after it.
    bool step(const std::string& what, const std::function<void()>& change) {
        if (aborted_) return false;
        Guard guard(platform_.dialogs, errorDialogWithPrefix(what + "\n\n"));
        const StepResult result = guard.run(change);
        if (result == StepResult::Aborted) aborted_ = true;
        return result == StepResult::Done;
    }

    // A line of the record; a change that must follow it waits until it is
    // on the disk (a line that cannot be written stops the way back there).
    bool note(const record::Event& event) {
        if (aborted_) return false;
        record_.write(event);
        return true;
    }

    void removeIfPresent(const std::string& name) {
        if (fileExists(files(), path(name))) files().remove(path(name));
    }

    void outcome(bool done, std::string doneText, std::string leftText) {
        (done ? report_.done : report_.left).push_back(std::move(done ? doneText : leftText));
    }

    // The file the update put under the name steps aside as name.novo, the
    // backup takes the name, and only then name.novo goes: at every moment
    // the original is on the disk under one of its two names.
    void restoreFile(const FileRestore& restore) {
        const std::string what = "Restaurando " + restore.name + " a partir de " + restore.backup;
        // What the store wrote since the update is kept; only the update's own file goes.
        const std::string aside = restore.keepAs ? *restore.keepAs : setAsideNewName(restore.name);
        bool done = true;
        if (!restore.backupInPlace) {
            const bool begun = record_.recorded().wayBack.restoring.count(restore.name) != 0;
            done = (begun || note(record::DesfazRestaurando{restore.name, restore.backup})) &&
                   (!restore.keepAs || record_.recorded().wayBack.kept.count(restore.name) != 0 ||
                    note(record::DesfazMantido{restore.name, aside})) &&
                   step(what, [&] {
                       if (!fileExists(files(), path(restore.name))) return;
                       files().rename(path(restore.name), path(aside));
                       files().syncFolder(folder_.path());
                   }) &&
                   step(what, [&] {
                       files().rename(path(restore.backup), path(restore.name));
                       files().syncFolder(folder_.path());
                   });
        }
        // Told restored only when the name holds the original again.
        bool verified = false;
        done = done && step(what, [&] { verified = fingerprintOf(files(), path(restore.name)) == restore.original; });
        if (done && !verified) {
            report_.left.push_back(restore.name + " não confere com a cópia que a atualização guardou");
            return;
        }
        done = done && step(what, [&] {
                   if (!restore.keepAs) removeIfPresent(aside);
                   for (const std::string& leftover : restore.leftovers) removeIfPresent(leftover);
                   files().syncFolder(folder_.path());
               }) &&
               note(record::DesfazRestaurado{restore.name});
        if (!done) notRestored_.push_back(restore.name);
        outcome(done, restore.name + " ← " + restore.backup, restore.name + " não voltou a ser a cópia " + restore.backup);
    }

    // Only once the file's own backup is back: until then the folder's
    // name holds what the update made of the live data.
    void restoreVirtualFile(const std::string& name) {
        const bool waiting = std::find(notRestored_.begin(), notRestored_.end(), name) != notRestored_.end();
        const bool done = !waiting &&
                          step("Devolvendo " + name + " ao VirtualStore",
                               [&] { undoVirtualFile(platform_, folder_, recorded_, name); }) &&
                          note(record::DesfazVirtual{name});
        outcome(done, name + ": VirtualStore e pasta como antes",
                name + " não voltou a ser como antes no VirtualStore e na pasta");
    }

    // Under its name it would hide what comes back; nothing is lost.
    void keepLaterCopy(const std::string& store, const std::string& name) {
        const bool done = note(record::DesfazVirtualDepois{name}) &&
                          step("Guardando " + name + " do VirtualStore como " + keptName(name),
                               [&] { keepLaterVirtualCopy(platform_, store, name); });
        outcome(done, name + " do VirtualStore guardado como " + keptName(name),
                name + " do VirtualStore não foi guardado como " + keptName(name));
    }

    void restoreVirtualizedVersion() {
        const bool done = step("Restaurando a versão no VirtualStore do registro",
                               [&] { refusedUnless(undoVirtualizedVersion(platform_, folder_, recorded_)); }) &&
                          note(record::DesfazVersaoVirtual{*recorded_.previousVirtualVersion});
        outcome(done, "versão no VirtualStore do registro como antes",
                "a versão no VirtualStore do registro não voltou a ser como era");
    }

    // The line that says the name is settled.
    static record::Event gone(const FileRemoval& removal) {
        if (removal.absentBefore) return record::DesfazAusente{removal.name};
        return record::DesfazRemovido{removal.name};
    }

    void removeFile(const FileRemoval& removal) {
        if (removal.keepAs) return keepFile(removal, *removal.keepAs);
        const std::string& name = removal.name;
        bool wasThere = false;
        const bool done = step("Removendo " + name, [&] {
                              wasThere = fileExists(files(), path(name));
                              if (wasThere) files().remove(path(name));
                              files().syncFolder(folder_.path());
                          }) &&
                          note(gone(removal));
        // A file the update had already taken away again is no news.
        if (done && !wasThere) return;
        const std::string why = removal.absentBefore ? " (não existia antes da atualização)" : "";
        outcome(done, name + " removido" + why, name + " não foi removido" + why);
    }

    // A file the update made and the store wrote into since: kept under a
    // name that says so, in place of being removed.
    void keepFile(const FileRemoval& removal, const std::string& kept) {
        const std::string& name = removal.name;
        const bool done = (record_.recorded().wayBack.kept.count(name) != 0 || note(record::DesfazMantido{name, kept})) &&
                          step("Guardando " + name + " como " + kept, [&] {
                              if (fileExists(files(), path(name))) files().rename(path(name), path(kept));
                              files().syncFolder(folder_.path());
                          }) &&
                          note(gone(removal));
        outcome(done, name + " guardado como " + kept, name + " não foi guardado como " + kept);
    }

    void restoreValue(const OutsideValue& value) {
        const std::optional<std::string>& before = recorded_.previousValues.at(value);
        const ValuePutBack& putBack = putBackOf(value.part);
        const bool done = step(putBack.restoring + value.name, [&] {
                              if (before) putBack.save(platform_, value.name, *before);
                              else putBack.remove(platform_, value.name);
                          }) &&
                          note(record::DesfazValor{value.part, value.name, before});
        outcome(done, putBack.named + value.name + (before ? " = " + *before : putBack.removed),
                putBack.notBack + value.name + " não voltou a ser como era");
    }

    void removeStartupEntry() {
        const bool done = step("Removendo o atalho de inicialização",
                               [&] { platform_.shell.removeShellLink(kStartupFolderName, kStartupLinkName); }) &&
                          note(record::DesfazAtalho{});
        outcome(done, "atalho de inicialização removido", "o atalho de inicialização não foi removido");
    }

    void restoreVersion() {
        const bool hadOne = recorded_.previousVersion.has_value();
        const bool done =
            step("Restaurando a versão no registro", [&] {
                std::string version = recorded_.previousVersion.value_or("");
                refusedUnless(hadOne ? gravaValorRegistro(platform_.registry, platform::kHiveLocalMachine, kProductKey,
                                                          kVersionValue, version)
                                     : apagaValorRegistro(platform_.registry, platform::kHiveLocalMachine, kProductKey,
                                                          kVersionValue));
            }) &&
            note(record::DesfazVersao{recorded_.previousVersion});
        outcome(done, hadOne ? "versão " + *recorded_.previousVersion : "versão removida do registro",
                "a versão no registro não voltou a ser como era");
    }

    platform::Platform& platform_;
    const InstallationFolder& folder_;
    RunRecord& record_;
    const RecordedUpdate& recorded_;
    UndoReport report_;
    std::vector<std::string> notRestored_;
    bool aborted_ = false;
};

}  // namespace

UndoReport carryOutWayBack(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           const UndoPlan& plan, const RecordedUpdate& recorded) {
    return WayBackSteps(platform, folder, record, recorded).run(plan);
}

}  // namespace renovex
