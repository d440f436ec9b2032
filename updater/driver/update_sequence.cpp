#include "driver/update_sequence.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "record/recorded_failures.hpp"
#include "common/update_files.hpp"
#include "record/run_record.hpp"
#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_driver.hpp"
#include "conversion/new_data_files.hpp"
#include "driver/folder_discovery.hpp"
#include "driver/previous_state.hpp"
#include "driver/progress_window.hpp"
#include "driver/registry_values.hpp"
#include "driver/run_outcome.hpp"
#include "driver/update_opening.hpp"
#include "driver/update_texts.hpp"
#include "driver/version_check.hpp"
#include "driver/virtual_store.hpp"
#include "install/program_replacement.hpp"
#include "install/startup_shortcut.hpp"
#include "install/user_options.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

// How the run goes on after a step.
enum class Flow { Next, NothingDone, Cancelled, AlreadyUpdated, HeldElsewhere, Stopped, Finished };

// The run's three stretches: a run that could not bring the VirtualStore's
// copies in skips the rest of its changes, converting nothing stale.
enum class Stretch { Opening, Changes, Closing };

class UpdateSequence;

// One step of the run, under its own error box: a failure Retried runs it
// again, Ignored goes on with the next step, Aborted ends the run.
struct Step {
    Stretch stretch;
    Flow (UpdateSequence::*run)();
    // Ignore at its error box ends the run with nothing done: nothing after
    // it can go on without what it finds.
    bool neededToGoOn = false;
    // Checked after the step, whatever its end: false skips the rest of the changes.
    bool (UpdateSequence::*changesMayGoOn)() const = nullptr;
    // The part the step runs: the progress window shows its label and bar
    // around it, each under its own error box as well.
    const UpdatePart* part = nullptr;
};

class UpdateSequence {
public:
    explicit UpdateSequence(platform::Platform& platform)
        : platform_(platform), window_(platform.windows), conversions_(platform, window_), listening_(tally_) {}

    RunEnd run() {
        try {
            return runSteps();
        } catch (const RecordStopped&) {
            // A record line could not be written and the operator stopped
            // there: no change went past its line.
            window_.discard();
            platform_.application.endProgram();
            return RunEnd::Stopped;
        }
    }

private:
    // The whole run, in order.
    static std::span<const Step> steps() {
        using S = UpdateSequence;
        static constexpr std::array kSteps = {
            Step{Stretch::Opening, &S::checkInstalledVersion, true},
            Step{Stretch::Opening, &S::warnRunOnce},
            Step{Stretch::Opening, &S::openFolder, true},
            Step{Stretch::Opening, &S::showWindow},
            Step{Stretch::Opening, &S::captionWindow},
            Step{Stretch::Opening, &S::startProgress},
            Step{Stretch::Changes, &S::bringInAndCreate, false, &S::broughtIn},
            Step{Stretch::Changes, &S::convertDataFiles},
            Step{Stretch::Changes, &S::openCashFile},
            Step{Stretch::Changes, &S::convertCashFile},
            Step{Stretch::Changes, &S::saveCashDate, false, nullptr, &part::kCashDate},
            Step{Stretch::Changes, &S::writeOptions, false, nullptr, &part::kOptions},
            Step{Stretch::Changes, &S::replaceProgram, false, nullptr, &part::kProgram},
            Step{Stretch::Changes, &S::stampVersion, false, nullptr, &part::kVersion},
            Step{Stretch::Changes, &S::offerStartup, false, nullptr, &part::kStartup},
            Step{Stretch::Changes, &S::retireAndFill},
            Step{Stretch::Closing, &S::showEnd},
            Step{Stretch::Closing, &S::closeWindowAndRecord},
            Step{Stretch::Closing, &S::endRun},
        };
        return kSteps;
    }

    RunEnd runSteps() {
        platform_.application.setInterruptionNotice(kInterruptedBeforeChanges);
        ErrorPolicy policy = errorDialog();
        policy.beforeDialog = [this] { platform_.files.closeAll(); };
        Guard guard(platform_.dialogs, policy);
        bool skippingChanges = false;
        for (const Step& step : steps()) {
            if (skippingChanges && step.stretch == Stretch::Changes) continue;
            for (const Action& action : actionsOf(step)) {
                Flow flow = Flow::Next;
                const StepResult result = guard.run([&] { flow = action.run(); });
                if (result == StepResult::Aborted) return endProgram();
                if (result == StepResult::Ignored && action.neededToGoOn) return RunEnd::NothingDone;
                switch (flow) {
                case Flow::Next: break;
                case Flow::NothingDone: return RunEnd::NothingDone;
                case Flow::AlreadyUpdated: return RunEnd::AlreadyUpdated;
                case Flow::HeldElsewhere: return RunEnd::HeldElsewhere;
                case Flow::Stopped: return endProgram();
                case Flow::Cancelled: return cancelled();
                case Flow::Finished: return finish();
                }
            }
            if (step.changesMayGoOn != nullptr && !(this->*step.changesMayGoOn)()) skippingChanges = true;
        }
        return finish();
    }

    // What one guarded run of the sequence does.
    struct Action {
        std::function<Flow()> run;
        bool neededToGoOn = false;
    };

    // The step, and around a part its label, its bar and a pause for Windows.
    std::vector<Action> actionsOf(const Step& step) {
        std::vector<Action> actions;
        const UpdatePart* shown = step.part;
        if (shown != nullptr && shown->label != nullptr) actions.push_back({[this, shown] { return label(shown->label); }});
        if (shown != nullptr && shown->progressAtStart >= 0) {
            actions.push_back({[this, shown] { return progress(shown->progressAtStart); }});
        }
        actions.push_back({[this, &step] { return (this->*step.run)(); }, step.neededToGoOn});
        if (shown != nullptr && shown->progressAtEnd >= 0) {
            actions.push_back({[this, shown] { return progress(shown->progressAtEnd); }});
        }
        if (shown != nullptr && shown->breatheAfter) actions.push_back({[this] { return letWindowsBreathe(); }});
        return actions;
    }

    Flow checkInstalledVersion() { return verificaVersao(platform_) ? Flow::Next : Flow::NothingDone; }

    Flow warnRunOnce() {
        const Answer answer = platform_.dialogs.showMessage(
            MessageBox{kRunOnceWarning, kUpdateTitle, Buttons::OkCancel, Icon::Exclamation, DefaultButton::First});
        return answer == Answer::Cancel ? Flow::Cancelled : Flow::Next;
    }

    Flow openFolder() {
        std::string chosen = procuraPasta(platform_);
        if (chosen.empty()) return Flow::NothingDone;
        folder_ = InstallationFolder(std::move(chosen));
        switch (openUpdate(platform_, folder_, opened_)) {
        case Opening::GoOn: break;
        case Opening::NothingDone: return Flow::NothingDone;
        case Opening::AlreadyUpdated: return Flow::AlreadyUpdated;
        case Opening::HeldElsewhere: return Flow::HeldElsewhere;
        case Opening::Stopped: return Flow::Stopped;
        }
        tally_.recordTo(&record());
        ignoredAtStart_ = tally_.ignored();
        platform_.application.setInterruptionNotice(kInterruptedDuringUpdate);
        return Flow::Next;
    }

    Flow showWindow() {
        window_.show();
        return Flow::Next;
    }
    Flow captionWindow() {
        window_.setCaption(kProgressCaption);
        return Flow::Next;
    }
    Flow startProgress() { return progress(0); }

    Flow bringInAndCreate() {
        if (!opened_.virtualCopies.copies.empty() || record().recorded().hasVirtualCopies()) {
            part(part::kBringIn, [&] { return bringInVirtualCopies(platform_, folder_, record(), opened_.virtualCopies); });
        }
        if (!broughtIn()) return Flow::Next;
        part(part::kNewFiles, [&] {
            criaArquivos(platform_, window_, folder_, record());
            platform_.files.syncFolder(folder_.path());
            return true;
        });
        return Flow::Next;
    }

    Flow convertDataFiles() {
        conversions_.atualizaArquivos(folder_, record());
        return Flow::Next;
    }

    Flow openCashFile() {
        cashFile_ = std::make_unique<ClsAtualiza>(platform_, window_, folder_);
        return Flow::Next;
    }
    Flow convertCashFile() {
        cash().atualizaCaixa(record());
        return Flow::Next;
    }

    Flow saveCashDate() {
        part(part::kCashDate, [&] {
            cash().salvaDataLivrosCx();
            noteWritten(kCashPositionFiles);
            return true;
        });
        return Flow::Next;
    }

    Flow letWindowsBreathe() {
        platform_.windows.doEvents();
        return Flow::Next;
    }

    Flow writeOptions() {
        part(part::kOptions, [&] {
            recordPreviousOptions(platform_, record());
            gravaOpcoes(platform_.settings);
            return true;
        });
        return Flow::Next;
    }

    Flow replaceProgram() {
        part(part::kProgram, [&] { return atualizaPrograma(platform_, window_, folder_, record()); });
        return Flow::Next;
    }

    Flow stampVersion() {
        part(part::kVersion, [&] { return gravaVersao(platform_) && writeVirtualizedVersion(platform_, folder_, record()); });
        return Flow::Next;
    }

    Flow offerStartup() {
        bool stopped = false;
        part(part::kStartup, [&] {
            recordPreviousStartupEntry(platform_, record());
            stopped = !criaAtalhoInicio(platform_, folder_);
            return !stopped;
        });
        return stopped ? Flow::Stopped : Flow::Next;
    }

    // The VirtualStore's copies stay until the rest is done: until then
    // they are what the store's program works with.
    Flow retireAndFill() {
        if (record().recorded().hasVirtualCopies() && everyOtherPartDone(part::kRetire)) {
            part(part::kRetire, [&] { return retireVirtualCopies(platform_, folder_, record()); });
        }
        return progress(1);
    }

    Flow showEnd() {
        ended_ = true;
        const RunEndReport end = recordEnd(record(), tally_.ignored() - ignoredAtStart_);
        complete_ = end.complete;
        platform_.dialogs.showMessage(end.box);
        return Flow::Next;
    }

    Flow closeWindowAndRecord() {
        window_.close();
        // Once per run that reached its end.
        if (ended_ && !summarised_) {
            summarised_ = true;
            closeWithSummary(platform_, folder_, record());
        }
        return Flow::Next;
    }

    Flow endRun() { return Flow::Finished; }

    Flow label(const char* text) {
        window_.setLabel(text);
        return Flow::Next;
    }
    Flow progress(float share) {
        window_.updtStatus(share);
        return Flow::Next;
    }

    // Runs a part unless an earlier run finished it; it counts as done when
    // it says so and no failure in it was left unresolved. A failure that
    // escapes it is the sequence's, and leaves it undone.
    template <class Body>
    void part(const UpdatePart& which, Body&& body) {
        if (record().done(which)) return;
        record().write(record::Etapa{which.name});
        const FailureCounter failures;
        const bool finished = body();
        if (finished && failures.unresolved() == 0) record().partDone(which);
    }

    // The files as the update left them, so that the way back removes them
    // only while they hold just that. One that cannot be read is not
    // recorded: the way back then keeps it.
    template <class Names>
    void noteWritten(const Names& names) {
        for (const char* name : names) {
            FileState state;
            try {
                state = fileStateOf(platform_.files, folder_.file(name));
            } catch (const platform::Failure&) {
                continue;
            }
            if (state) record().write(record::Gravado{name, *state});
        }
    }

    // Nothing stale may be converted: the VirtualStore's copies, when there
    // are any, are in the folder first.
    bool broughtIn() const {
        const bool any = !opened_.virtualCopies.copies.empty() || opened_.record->recorded().hasVirtualCopies();
        return !any || opened_.record->done(part::kBringIn);
    }

    bool everyOtherPartDone(const UpdatePart& last) {
        for (const PartKey& part : updateParts(record().recorded().hasVirtualCopies())) {
            if (part != PartKey(last) && !record().done(part)) return false;
        }
        return true;
    }

    RunRecord& record() { return *opened_.record; }

    // A cash-file object whose creation failed and was ignored is missing.
    ClsAtualiza& cash() {
        if (!cashFile_) throw platform::Failure(platform::ErrorNumber::ObjectRequired);
        return *cashFile_;
    }

    RunEnd endProgram() {
        if (opened_.record && opened_.record->recorded().present) {
            opened_.record->write(record::Fim{record::Fim::How::Anulado, {}, 0});
        }
        window_.discard();
        platform_.application.endProgram();
        return RunEnd::Stopped;
    }

    // Cancel at the run-once warning: nothing was changed.
    RunEnd cancelled() {
        window_.discard();
        platform_.application.endProgram();
        return RunEnd::NothingDone;
    }

    RunEnd finish() {
        platform_.application.endProgram();
        return complete_ ? RunEnd::Completed : RunEnd::Incomplete;
    }

    platform::Platform& platform_;
    ProgressWindow window_;
    ConversionDriver conversions_;
    std::unique_ptr<ClsAtualiza> cashFile_;
    InstallationFolder folder_;
    OpenedRun opened_;
    RecordedFailures tally_{[](const std::string& text, const std::string& answer) -> record::Event {
        return record::Erro{text, answer};
    }};
    FailureListenerScope listening_;
    int ignoredAtStart_ = 0;
    bool complete_ = false;
    bool ended_ = false;
    bool summarised_ = false;
};

}  // namespace

RunEnd runUpdateSequence(platform::Platform& platform) {
    return UpdateSequence(platform).run();
}

}  // namespace renovex
