#include "driver/update_sequence.hpp"

#include <memory>
#include <optional>
#include <string>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "common/resume_plan.hpp"
#include "common/run_record.hpp"
#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_driver.hpp"
#include "conversion/new_data_files.hpp"
#include "driver/folder_discovery.hpp"
#include "driver/folder_hold.hpp"
#include "driver/planted_links.hpp"
#include "driver/preflight.hpp"
#include "driver/previous_state.hpp"
#include "driver/progress_window.hpp"
#include "driver/record_agreement.hpp"
#include "driver/registry_values.hpp"
#include "driver/run_outcome.hpp"
#include "driver/run_summary.hpp"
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

int exitCodeOf(RunEnd end) {
    switch (end) {
    case RunEnd::Completed:
    case RunEnd::AlreadyUpdated: return 0;
    case RunEnd::Incomplete: return 1;
    case RunEnd::Stopped: return 2;
    case RunEnd::NothingDone: return 3;
    case RunEnd::HeldElsewhere: return 5;
    }
    return 1;
}

namespace {

enum class Flow { Next, QuietEnd, ImmediateEnd, AlreadyUpdated, HeldElsewhere, Stopped };

constexpr int kLastStep = 28;
// The step that brings the VirtualStore's copies in before anything else
// changes, and the one before the final box: a run that could not bring
// them in goes straight to its end, converting nothing stale.
constexpr int kBringInStep = 7;
constexpr int kBeforeEndStep = 25;
// The settings record's length in the new layout: a folder whose settings
// have it was converted already.

constexpr const char* kTitle = "Atualização do Lumitape";
constexpr const char* kInterruptedBeforeChanges = "Renovex interrompido. Nenhum arquivo foi alterado.";
constexpr const char* kInterruptedDuringUpdate =
    "Atualização interrompida. Execute o Renovex novamente para continuar de onde ela parou.";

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
    RunEnd runSteps() {
        platform_.application.setInterruptionNotice(kInterruptedBeforeChanges);
        ErrorPolicy policy = errorDialog();
        policy.beforeDialog = [this] { platform_.files.closeAll(); };
        Guard guard(platform_.dialogs, policy);
        for (int step = 1; step <= kLastStep; ++step) {
            Flow flow = Flow::Next;
            StepResult result = guard.run([&] { flow = runStep(step); });
            if (result == StepResult::Aborted) return endProgram();
            // Ignore at the version check, or at the search leaving no folder, ends quietly.
            if (result == StepResult::Ignored && (step == 1 || step == 3)) return RunEnd::NothingDone;
            if (flow == Flow::QuietEnd) return RunEnd::NothingDone;
            if (flow == Flow::AlreadyUpdated) return RunEnd::AlreadyUpdated;
            if (flow == Flow::HeldElsewhere) return RunEnd::HeldElsewhere;
            if (flow == Flow::Stopped) return endProgram();
            if (flow == Flow::ImmediateEnd) return step == kLastStep ? finish() : cancelled();
            if (step == kBringInStep && !broughtIn()) step = kBeforeEndStep;
        }
        return finish();
    }

    Flow runStep(int step) {
        switch (step) {
        case 1: return verificaVersao(platform_) ? Flow::Next : Flow::QuietEnd;
        case 2: return showRunOnceWarning() == Answer::Cancel ? Flow::ImmediateEnd : Flow::Next;
        case 3:
            folder_ = procuraPasta(platform_);
            if (folder_.empty()) return Flow::QuietEnd;
            return beginRecord();
        case 4: window_.show(); break;
        case 5: window_.setCaption("Atualizando o Lumitape"); break;
        case 6: window_.updtStatus(0); break;
        case 7:
            if (!virtual_.copies.empty() || !record_->recorded().virtualFiles.empty()) {
                part(record::kBringInPart,
                     [&] { return bringInVirtualCopies(platform_, folder_, *record_, virtual_); });
            }
            if (!broughtIn()) break;
            part(part::kNewFiles, [&] {
                criaArquivos(platform_, window_, folder_, *record_);
                platform_.files.syncFolder(folder_);
                return true;
            });
            break;
        case 8: conversions_.atualizaArquivos(folder_, *record_); break;
        case 9: cashFile_ = std::make_unique<ClsAtualiza>(platform_, window_, folder_); break;
        case 10: cash().atualizaCaixa(*record_); break;
        case 11: window_.setLabel("Salvando Data no Livro Caixa..."); break;
        case 12: window_.updtStatus(0); break;
        case 13:
            part(part::kCashDate, [&] {
                cash().salvaDataLivrosCx();
                noteWritten(ClsAtualiza::kPositionFileNames);
                return true;
            });
            break;
        case 14: window_.updtStatus(1); break;
        case 15: platform_.windows.doEvents(); break;
        case 16:
            part(part::kOptions, [&] {
                recordPreviousOptions(platform_, *record_);
                gravaOpcoes(platform_.settings);
                return true;
            });
            break;
        case 17: window_.setLabel("Atualizando o Programa..."); break;
        case 18: window_.updtStatus(0); break;
        case 19: part(part::kProgram, [&] { return atualizaPrograma(platform_, window_, folder_, *record_); }); break;
        case 20: platform_.windows.doEvents(); break;
        case 21:
            part(part::kVersion, [&] { return gravaVersao(platform_) && writeVirtualizedVersion(platform_, *record_); });
            break;
        case 22: window_.setLabel("Criando Atalhos..."); break;
        case 23: window_.updtStatus(0.25f); break;
        case 24: {
            bool stopped = false;
            part(part::kStartup, [&] {
                recordPreviousStartupEntry(platform_, *record_);
                stopped = !criaAtalhoInicio(platform_, folder_);
                return !stopped;
            });
            if (stopped) return Flow::Stopped;
            break;
        }
        case 25:
            // The VirtualStore's copies stay until the rest is done: until then
            // they are what the store's program works with.
            if (!record_->recorded().virtualFiles.empty() && missingParts(record_->recorded()).size() == 1) {
                part(record::kRetirePart, [&] { return retireVirtualCopies(platform_, folder_, *record_); });
            }
            window_.updtStatus(1);
            break;
        case 26: showEnd(); break;
        case 27:
            window_.close();
            closeRecord();
            break;
        case kLastStep: return Flow::ImmediateEnd;
        default: break;
        }
        return Flow::Next;
    }

    // Runs a part unless an earlier run finished it; it counts as done when
    // it says so and no failure in it was left unresolved. A failure that
    // escapes it is the sequence's, and leaves it undone.
    template <class Body>
    void part(const char* name, Body&& body) {
        if (record_->done(name)) return;
        record_->write(record::Etapa{name});
        const FailureCounter failures;
        const bool finished = body();
        if (finished && failures.unresolved() == 0) record_->partDone(name);
    }

    // The installation folder is known and nothing has changed yet: an
    // earlier run's record decides whether this run goes on, and how.
    Flow beginRecord() {
        // Held before the record is read: a run busy here is never taken
        // for an interrupted one.
        switch (claimFolder(platform_, folder_, kTitle, hold_)) {
        case FolderClaim::Held: break;
        case FolderClaim::HeldElsewhere: return Flow::HeldElsewhere;
        case FolderClaim::Stopped: return Flow::Stopped;
        }
        if (!noPlantedLinks(platform_, folder_, kTitle)) return Flow::QuietEnd;
        record_.emplace(platform_, folder_);
        const RecordedUpdate& recorded = record_->read();
        // A record that is damaged or another folder's cannot be followed.
        if (auto refused = damagedRecord(recorded, record_->path(), "Renovex")) return refuse(*refused);
        if (auto refused = foreignRecord(platform_.files, folder_, recorded, record_->path(), "Renovex")) {
            return refuse(*refused);
        }
        // Half restored by the way back: only Desfaz may go on from here.
        if (recorded.wayBack.started) {
            showMessage(kWayBackUnfinished, Buttons::Ok, Icon::Exclamation);
            return Flow::QuietEnd;
        }
        if (recorded.completed) {
            showMessage(kAlreadyUpdated, Buttons::Ok, Icon::Information);
            return Flow::AlreadyUpdated;
        }
        if (!recorded.present && settingsAlreadyConverted()) {
            showMessage(kConvertedWithoutRecord, Buttons::Ok, Icon::Exclamation);
            return Flow::QuietEnd;
        }
        // The files must be what the record says before anything is asked or changed.
        if (auto refused = disagreementBeforeUpdate(platform_.files, folder_, recorded)) return refuse(*refused);
        if (recorded.present) {
            const char* question = recorded.lastRunEnded ? kResumeIncomplete : kResumeInterrupted;
            if (showMessage(question, Buttons::YesNo, Icon::Question) != Answer::Yes) return Flow::QuietEnd;
        }
        // Where the store's program really keeps its data, and whose
        // settings the per-user parts reach, both put to the operator
        // before anything changes.
        const platform::OperatorAccount account = platform_.accounts.desktopOperator();
        virtual_ = findVirtualCopies(platform_, folder_);
        if (!acceptVirtualCopies(platform_, virtual_, recorded)) return Flow::QuietEnd;
        if (!acceptOperatorAccount(platform_, account)) return Flow::QuietEnd;
        // Before this run's first line: a run refused here began nothing, and
        // an interrupted update stays the one a later run is asked to finish.
        if (!preflightChecks(platform_, folder_, *record_, virtual_.liveLengths())) return Flow::QuietEnd;
        const bool firstRun = !record_->recorded().present;
        std::vector<record::Event> opening{
            record::Inicio{recordDate(platform_.clock.today()), folder_, installedVersion()}};
        // What the first run finds in the way is what a later run may delete.
        if (firstRun) {
            const std::vector<record::Event> found = oldBackupsFound(platform_.files, folder_);
            opening.insert(opening.end(), found.begin(), found.end());
        }
        record_->write(opening);
        if (account.otherThanRunning && !record_->recorded().operatorAccount) {
            record_->write(record::Operador{account.name, account.settingsReachOperator, account.startupReachesOperator});
        }
        tally_.recordTo(&*record_);
        ignoredAtStart_ = tally_.ignored();
        platform_.application.setInterruptionNotice(kInterruptedDuringUpdate);
        return Flow::Next;
    }

    // The files as the update left them, so that the way back removes them
    // only while they hold just that. One that cannot be read is not
    // recorded: the way back then keeps it.
    template <class Names>
    void noteWritten(const Names& names) {
        for (const char* name : names) {
            FileState state;
            try {
                state = fileStateOf(platform_.files, folder_ + "\\" + name);
            } catch (const platform::Failure&) {
                continue;
            }
            if (state) record_->write(record::Gravado{name, *state});
        }
    }

    Flow refuse(const RecordRefusal& refusal) {
        showMessage(refusal.text, Buttons::Ok, Icon::Stop);
        return Flow::QuietEnd;
    }

    std::optional<std::string> installedVersion() {
        try {
            std::string version;
            if (leValorRegistro(platform_.registry, platform::kHiveLocalMachine, kProductKey, kVersionValue, version)) {
                return version;
            }
        } catch (const platform::Failure&) {
            // An unreadable version is recorded as none.
        }
        return std::nullopt;
    }

    // Nothing stale may be converted: the VirtualStore's copies, when there
    // are any, are in the folder first.
    bool broughtIn() const {
        const bool any = !virtual_.copies.empty() || !record_->recorded().virtualFiles.empty();
        return !any || record_->done(record::kBringInPart);
    }

    bool settingsAlreadyConverted() {
        const std::string settings = folder_ + "\\Lumitape.ini";
        return fileExists(platform_.files, settings) && platform_.files.fileLength(settings) == static_cast<std::int64_t>(kNewSettingsLength);
    }

    Answer showMessage(const std::string& text, Buttons buttons, Icon icon) {
        return platform_.dialogs.showMessage(
            MessageBox{text, "Atualização do Lumitape", buttons, icon, DefaultButton::First});
    }

    // After the final box: the summary closes the record and, where the
    // platform has a place for it, is shown. Once per run that reached its end.
    void closeRecord() {
        if (!ended_ || summarised_) return;
        summarised_ = true;
        std::vector<std::string> lines = summaryLines(platform_.files, folder_, record_->recorded(), record_->path());
        for (std::string& line : virtualStoreSummaryLines(record_->recorded())) lines.push_back(std::move(line));
        std::vector<record::Event> recorded;
        for (const std::string& line : lines) recorded.push_back(record::Resumo{line});
        try {
            record_->write(recorded);
        } catch (const RecordStopped&) {
            // The run's end is on the disk already; the summary only describes it.
        }
        platform_.application.showSummary(summaryText(kSummaryTitle, lines));
    }

    // Success only when every part is done and nothing was left unresolved.
    void showEnd() {
        ended_ = true;
        const std::vector<std::string> missing = missingParts(record_->recorded());
        const int ignored = tally_.ignored() - ignoredAtStart_;
        if (missing.empty() && ignored == 0) {
            record_->write(record::Fim{record::Fim::How::Completo, {}, 0});
            complete_ = true;
            platform_.dialogs.showMessage(
                MessageBox{kFinalMessage, std::nullopt, Buttons::Ok, Icon::Information, DefaultButton::First});
            return;
        }
        record::Fim end{missing.empty() ? record::Fim::How::ComErros : record::Fim::How::Incompleto, {}, ignored};
        for (const std::string& part : partsOf(record_->recorded())) {
            if (!missing.empty() && !record_->done(part)) end.missing.push_back(part);
        }
        record_->write(end);
        platform_.dialogs.showMessage(MessageBox{incompleteMessage(missing, ignored, record_->path()), std::nullopt,
                                                 Buttons::Ok, Icon::Exclamation, DefaultButton::First});
    }

    Answer showRunOnceWarning() {
        return platform_.dialogs.showMessage(MessageBox{kRunOnceWarning, "Atualização do Lumitape", Buttons::OkCancel,
                                                        Icon::Exclamation, DefaultButton::First});
    }

    // A cash-file object whose creation failed and was ignored is missing.
    ClsAtualiza& cash() {
        if (!cashFile_) throw platform::Failure(platform::ErrorNumber::ObjectRequired);
        return *cashFile_;
    }

    RunEnd endProgram() {
        if (record_ && record_->recorded().present) record_->write(record::Fim{record::Fim::How::Anulado, {}, 0});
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
    std::string folder_;
    std::unique_ptr<platform::FolderHold> hold_;
    std::optional<RunRecord> record_;
    VirtualStoreFindings virtual_;
    FailureTally tally_;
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
