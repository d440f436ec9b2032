#include "install/program_replacement.hpp"

#include <functional>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "install/expansion.hpp"

namespace renovex {

namespace {

class ProgramReplacement {
public:
    ProgramReplacement(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder)
        : platform_(platform),
          progress_(progress),
          installation_(installationFolder),
          guard_(platform.dialogs, errorDialog()) {}

    void run() {
        if (!whenPresent("\\Lumitape110.bin", [&] { files().remove(installed("\\Lumitape110.bin")); })) return;
        if (!whenPresent("\\Lumitape.exe",
                         [&] { files().rename(installed("\\Lumitape.exe"), installed("\\Lumitape110.bin")); }))
            return;
        if (!report(0.1f)) return;
        if (!whenPresent("\\Lumitape.ex_", [&] { files().remove(installed("\\Lumitape.ex_")); })) return;
        if (!report(0.2f)) return;
        if (!step([&] { files().copy(shipped("\\Lumitape.ex_"), installed("\\Lumitape.ex_")); })) return;
        if (!report(0.45f)) return;
        if (!step([&] { expandeArquivo(platform_, installation_, installed("\\Lumitape.ex_"), "Lumitape.exe"); }))
            return;
        if (!report(0.7f)) return;
        // The compressed copy goes whatever the expansion's outcome.
        if (!step([&] { files().remove(installed("\\Lumitape.ex_")); })) return;
        if (!report(0.8f)) return;
        // No backup is cleared first: a backup left by an earlier run makes
        // the rename fail, and the operator decides.
        if (!whenPresent("\\DadosMid.lpd",
                         [&] { files().rename(installed("\\DadosMid.lpd"), installed("\\DadosMid.ant")); }))
            return;
        if (!step([&] { files().copy(shipped("\\DadosMid.lpd"), installed("\\DadosMid.lpd")); })) return;
        if (!report(0.9f)) return;
        if (!whenPresent("\\Config.ini", [&] { files().rename(installed("\\Config.ini"), installed("\\Config.ant")); }))
            return;
        if (!step([&] { files().copy(shipped("\\Config.ini"), installed("\\Config.ini")); })) return;
        report(1.0f);
    }

private:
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
    Guard guard_;
};

}  // namespace

void atualizaPrograma(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder) {
    ProgramReplacement(platform, progress, installationFolder).run();
}

}  // namespace renovex
