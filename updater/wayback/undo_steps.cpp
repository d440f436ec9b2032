#include "wayback/undo_steps.hpp"

#include <algorithm>
#include <functional>

#include "common/update_files.hpp"
#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "install/startup_shortcut.hpp"
#include "wayback/outside_values.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/undo_executor.hpp"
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
                 const RecordedUpdate& recorded, const std::string& virtualStore)
        : platform_(platform), folder_(folder), recorded_(recorded), executor_(platform, folder, record, virtualStore) {}

    UndoReport run(const UndoPlan& plan) {
        for (const std::string& name : plan.laterVirtualCopies) keepLaterCopy(name);
        for (const FileRestore& restore : plan.restores) restoreFile(restore);
        for (const std::string& name : plan.virtualFiles) restoreVirtualFile(name);
        for (const FileRemoval& removal : plan.removals) removeFile(removal);
        for (const OutsideValue& value : plan.values) restoreValue(value);
        if (plan.startupEntry) removeStartupEntry();
        if (plan.version) restoreVersion();
        if (plan.virtualVersion) restoreVirtualizedVersion();
        if (executor_.aborted()) report_.progress = UndoProgress::Aborted;
        else if (!report_.left.empty()) report_.progress = UndoProgress::Incomplete;
        return std::move(report_);
    }

private:
    bool step(const std::string& what, const std::function<void()>& change) { return executor_.step(what, change); }
    bool note(const record::Event& event) { return executor_.note(event); }

    void outcome(bool done, std::string doneText, std::string leftText) {
        (done ? report_.done : report_.left).push_back(std::move(done ? doneText : leftText));
    }

    // The file the update put under the name steps aside as name.novo, the
    // backup takes the name, and only then name.novo goes: at every moment
    // the original is on the disk under one of its two names.
    void restoreFile(const FileRestore& restore) {
        // Only a restore left undone holds back its VirtualStore file.
        if (executor_.run(restoreChange(restore), report_) == ChangeEnd::Left) notRestored_.push_back(restore.name);
    }

    // Only once the file's own backup is back: until then the folder's
    // name holds what the update made of the live data.
    void restoreVirtualFile(const std::string& name) {
        const FileChange change = virtualPutBackChange(name, recorded_);
        if (std::find(notRestored_.begin(), notRestored_.end(), name) != notRestored_.end()) {
            report_.left.push_back(change.texts.left);
            return;
        }
        static_cast<void>(executor_.run(change, report_));
    }

    // Under its name it would hide what comes back; nothing is lost.
    void keepLaterCopy(const std::string& name) {
        static_cast<void>(executor_.run(laterVirtualCopyKeepChange(name), report_));
    }

    void restoreVirtualizedVersion() {
        const bool done = step("Restaurando a versão no VirtualStore do registro",
                               [&] { refusedUnless(undoVirtualizedVersion(platform_, folder_, recorded_)); }) &&
                          note(record::DesfazVersaoVirtual{*recorded_.previousVirtualVersion});
        outcome(done, "versão no VirtualStore do registro como antes",
                "a versão no VirtualStore do registro não voltou a ser como era");
    }

    // A file the update made goes; one the store wrote into since is kept under another name.
    void removeFile(const FileRemoval& removal) { static_cast<void>(executor_.run(removalChange(removal), report_)); }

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
    const RecordedUpdate& recorded_;
    UndoExecutor executor_;
    UndoReport report_;
    std::vector<std::string> notRestored_;
};

}  // namespace

UndoReport carryOutWayBack(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           const UndoPlan& plan, const RecordedUpdate& recorded) {
    return WayBackSteps(platform, folder, record, recorded, plan.virtualStore).run(plan);
}

}  // namespace renovex
