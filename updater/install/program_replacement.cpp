#include "install/program_replacement.hpp"

#include <functional>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "install/expansion.hpp"

namespace renovex {

namespace {

class ProgramReplacement {
public:
    ProgramReplacement(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder,
                       RunRecord* record)
        : platform_(platform),
          progress_(progress),
          installation_(installationFolder),
          record_(record),
          guard_(platform.dialogs, errorDialog()) {}

    bool run() {
        bool expanded = false;
        if (!saveProgram()) return false;
        if (!report(0.1f)) return false;
        if (!whenPresent("\\Lumitape.ex_", [&] { files().remove(installed("\\Lumitape.ex_")); })) return false;
        if (!report(0.2f)) return false;
        if (!step([&] { files().copy(shipped("\\Lumitape.ex_"), installed("\\Lumitape.ex_")); })) return false;
        if (!report(0.45f)) return false;
        if (!step([&] {
                expanded = expandeArquivo(platform_, installation_, installed("\\Lumitape.ex_"), "Lumitape.exe");
            }))
            return false;
        if (!report(0.7f)) return false;
        // The compressed copy goes whatever the expansion's outcome.
        if (!step([&] { files().remove(installed("\\Lumitape.ex_")); })) return false;
        if (!report(0.8f)) return false;
        // No backup is cleared first: a backup left by an earlier run makes
        // the rename fail, and the operator decides.
        if (!setAside("DadosMid.lpd", "DadosMid.ant")) return false;
        if (!step([&] { files().copy(shipped("\\DadosMid.lpd"), installed("\\DadosMid.lpd")); })) return false;
        if (!report(0.9f)) return false;
        if (!setAside("Config.ini", "Config.ant")) return false;
        if (!step([&] { files().copy(shipped("\\Config.ini"), installed("\\Config.ini")); })) return false;
        if (!step([&] { files().syncFolder(installation_); })) return false;
        if (!report(1.0f)) return false;
        bool inPlace = false;
        guard_.run([&] { inPlace = fileExists(files(), installed("\\Lumitape.exe")); });
        return expanded && inPlace;
    }

private:
    // The previous program becomes its backup, an older backup going first.
    // Once this update has moved it, or when it is gone, its backup is the
    // only copy left and stays.
    bool saveProgram() {
        const bool moved = record_ != nullptr && record_->recorded().movedAside.count("Lumitape.exe") != 0;
        if (moved) return true;
        bool programThere = true;
        if (record_ != nullptr && record_->recorded().runs > 1) {
            if (!step([&] { programThere = fileExists(files(), installed("\\Lumitape.exe")); })) return false;
            if (!programThere) return true;
        }
        if (!whenPresent("\\Lumitape110.bin", [&] { files().remove(installed("\\Lumitape110.bin")); })) return false;
        return setAside("Lumitape.exe", "Lumitape110.bin");
    }

    // Renames a present file to its backup name. The record then says the
    // name is this update's to fill: a later run never takes what this
    // update put there for the original.
    bool setAside(const std::string& name, const std::string& backup) {
        if (record_ != nullptr && record_->recorded().movedAside.count(name) != 0) return true;
        const std::string from = "\\" + name;
        bool renamed = false;
        if (!whenPresent(from.c_str(), [&] {
                files().rename(installed(from.c_str()), installed(("\\" + backup).c_str()));
                renamed = true;
            }))
            return false;
        if (record_ != nullptr) record_->write(renamed ? "guardado " + name + " -> " + backup : "ausente " + name);
        return true;
    }

    platform::FileSystem& files() { return platform_.files; }
    std::string installed(const char* name) const { return installation_ + name; }
    std::string shipped(const char* name) const { return platform_.application.programFolder() + name; }

    // One guarded step; false when the operator chose Abort.
    bool step(const std::function<void()>& action) { return guard_.proceed(action); }

    bool report(float status) {
        return step([&] { progress_.updtStatus(status); });
    }

    // The existence test and the operation it guards are two steps: Ignore
    // after a failed test goes on with the operation.
    bool whenPresent(const char* name, const std::function<void()>& action) {
        bool present = false;
        StepResult tested = guard_.run([&] { present = fileExists(files(), installed(name)); });
        if (tested == StepResult::Aborted) return false;
        if (tested == StepResult::Done && !present) return true;
        return step(action);
    }

    platform::Platform& platform_;
    ProgressReport& progress_;
    const std::string installation_;
    RunRecord* record_;
    Guard guard_;
};

}  // namespace

bool atualizaPrograma(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder,
                      RunRecord* record) {
    return ProgramReplacement(platform, progress, installationFolder, record).run();
}

}  // namespace renovex
