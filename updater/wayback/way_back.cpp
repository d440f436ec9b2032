/*
 * Takes an updated folder back to its earlier state, with the operator deciding at each obstacle.
 * Control runs straight through decideAndRun: choose and hold the folder, read and check the
 * record, plan, ask, wait for the program to close, carry the plan out, archive the record. Before
 * DesfazInicio, decideAndRun writes nothing to the record; after it, whatever progress the steps
 * report is closed with a DesfazFim line. recorded_ stays as first read and drives the plan, while
 * record_ takes the new lines. Steps that can fail run under a Guard, whose Aborted result ends
 * the run as Stopped.
 */
#include "wayback/way_back.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "record/recorded_failures.hpp"
#include "record/run_record.hpp"
#include "driver/folder_discovery.hpp"
#include "driver/folder_hold.hpp"
#include "common/update_files.hpp"
#include "driver/planted_links.hpp"
#include "driver/preflight.hpp"
#include "driver/record_agreement.hpp"
#include "driver/run_summary.hpp"
#include "wayback/folder_snapshot.hpp"
#include "wayback/record_archive.hpp"
#include "wayback/undo_plan.hpp"
#include "wayback/undo_problem_texts.hpp"
#include "wayback/undo_steps.hpp"
#include "wayback/virtual_undo.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

constexpr const char* kInterruptedBeforeChanges = "Desfaz interrompido. Nenhum arquivo foi alterado.";
constexpr const char* kInterruptedDuringWayBack =
    "Volta à versão anterior interrompida. Execute o Desfaz novamente para terminá-la.";

class WayBack {
public:
    explicit WayBack(platform::Platform& platform) : platform_(platform), listening_(notes_) {}

    RunEnd run() {
        platform_.application.setInterruptionNotice(kInterruptedBeforeChanges);
        // Stopped is set beforehand because RecordStopped skips the assignment below; endProgram
        // still runs after that exception.
        RunEnd end = RunEnd::Stopped;
        try {
            end = decideAndRun();
        } catch (const RecordStopped&) {
            // A record line could not be written and the operator stopped there.
        }
        platform_.application.endProgram();
        return end;
    }

private:
    RunEnd decideAndRun() {
        std::string chosen = procuraPasta(platform_);
        if (chosen.empty()) return RunEnd::NothingDone;
        folder_ = InstallationFolder(std::move(chosen));
        // hold_ is a member, not a local, so what claimFolder puts there lasts as long as this
        // object and covers the whole run.
        switch (claimFolder(platform_, folder_, kWayBackTitle, hold_)) {
        case FolderClaim::Held: break;
        case FolderClaim::HeldElsewhere: return RunEnd::HeldElsewhere;
        case FolderClaim::Stopped: return RunEnd::Stopped;
        }
        if (!noPlantedLinks(platform_, folder_, kWayBackTitle)) return RunEnd::NothingDone;
        record_.emplace(platform_, folder_);
        Guard guard(platform_.dialogs, errorDialog());
        // Without Done, recorded_ cannot be relied on, so nothing below may use it: Abort ends as
        // Stopped, Ignore as NothingDone.
        StepResult read = guard.run([&] { recorded_ = record_->read(); });
        if (read == StepResult::Aborted) return RunEnd::Stopped;
        if (read != StepResult::Done) return RunEnd::NothingDone;
        // A record that is damaged or another folder's cannot be followed.
        std::optional<RecordRefusal> refused = damagedRecord(recorded_, record_->path(), "Desfaz");
        // foreignRecord is asked only when the record was not already refused as damaged, so the
        // operator gets a single reason.
        read = guard.run([&] {
            if (!refused) refused = foreignRecord(platform_.files, folder_, recorded_, record_->path(), "Desfaz");
        });
        if (read == StepResult::Aborted) return RunEnd::Stopped;
        if (read != StepResult::Done) return RunEnd::NothingDone;
        if (refused) {
            showMessage(refused->text, Buttons::Ok, Icon::Stop);
            return RunEnd::Refused;
        }
        if (!recorded_.present) return nothingToUndo();
        // The files are back already and only the archiving is left, as when an earlier run could
        // not rename the record. The empty list means no summary is shown.
        if (recorded_.wayBack.completed) return finish({});

        UndoPlan plan;
        std::vector<std::string> problems;
        // All the looking and planning sits in one guarded step, so Retry reads the folder and the
        // VirtualStore afresh. plan is replaced on each pass, so problems from an earlier pass do
        // not pile up.
        read = guard.run([&] {
            WayBackPlan planned = planWayBack(takeFolderSnapshot(platform_.files, folder_, recorded_), recorded_);
            // A file that cannot be read now goes to the operator's box; Repetir plans again.
            if (const PlanRetry* retry = std::get_if<PlanRetry>(&planned)) throw retryFailure(*retry);
            plan = std::move(std::get<UndoPlan>(planned));
            VirtualUndoPlan virtualPlan =
                planVirtualUndo(takeVirtualStoreSnapshot(platform_, folder_, recorded_), recorded_);
            plan.virtualFiles = std::move(virtualPlan.files);
            plan.laterVirtualCopies = std::move(virtualPlan.laterCopies);
            plan.virtualStore = std::move(virtualPlan.store);
            plan.virtualVersion = virtualPlan.version;
            // Problems of the folder and of the VirtualStore go into one list: a problem in either
            // place refuses the whole way back, and one box shows both kinds.
            plan.problems.insert(plan.problems.end(), virtualPlan.problems.begin(), virtualPlan.problems.end());
            problems = problemTexts(plan.problems);
        });
        if (read == StepResult::Aborted) return RunEnd::Stopped;
        if (read != StepResult::Done) return RunEnd::NothingDone;
        if (!problems.empty()) return refuse(problems);
        if (!confirmed(plan)) return RunEnd::NothingDone;
        // Asked after the confirmation and before the first record line, so giving up here leaves
        // the record without a started way back.
        if (const std::optional<RunEnd> running = waitForTheProgramToClose()) return *running;

        // The start goes on record before any file changes, and the notes get the record only
        // afterwards, so a DesfazErro line does not come before its DesfazInicio.
        record_->write(record::DesfazInicio{recordDate(platform_.clock.today())});
        notes_.recordTo(&*record_);
        // From here files may be half way back, so the notice must no longer promise that nothing
        // was changed.
        platform_.application.setInterruptionNotice(kInterruptedDuringWayBack);
        UndoReport report = carryOutWayBack(platform_, folder_, *record_, plan, recorded_);
        // Files left converted are no way back, whatever the steps did.
        for (const std::string& name : plan.stillConverted) {
            report.left.push_back(name + " continua no formato novo: o registro da atualização não mostra de onde "
                                         "ele volta");
        }
        // The memo store stays while files still point to it. One name gives "A aponta", two give
        // "A, B apontam".
        if (!plan.memoStoreKeptFor.empty()) {
            report.left.push_back("Memos.lpd e RegMemos.lpd continuam na pasta: " + joined(plan.memoStoreKeptFor) +
                                  (plan.memoStoreKeptFor.size() == 1 ? " aponta" : " apontam") + " para eles");
        }
        // Only Done is lowered: items left over turn it into Incomplete, while Aborted stays
        // Aborted and keeps its own ending below.
        if (report.progress == UndoProgress::Done && !report.left.empty()) report.progress = UndoProgress::Incomplete;
        switch (report.progress) {
        case UndoProgress::Aborted: record_->write(record::DesfazFim{record::DesfazFim::How::Anulado}); return RunEnd::Stopped;
        // Only files still converted send the operator to support; for other leftovers, running
        // again can finish the work.
        case UndoProgress::Incomplete: return incomplete(report, !plan.stillConverted.empty());
        case UndoProgress::Done: break;
        }
        // Written before finish renames the record, so the archived history includes its own
        // completion. Should the renaming fail, the files need no second way back.
        record_->write(record::DesfazFim{record::DesfazFim::How::Completo});
        return finish(report.done);
    }

    // The store's program must not run while its files go back. On Windows
    // only the list of processes shows it: its file is mapped, not held
    // open, and it keeps no data file open between two operations. Nothing
    // while it is closed; the run's end when the operator gives up.
    std::optional<RunEnd> waitForTheProgramToClose() {
        for (;;) {
            bool running = false;
            // Each round asks the system again with a fresh guard. Ignoring a failed query counts
            // as the program being closed, so the way back goes on without that check.
            const StepResult asked = Guard(platform_.dialogs, errorDialog()).run([&] {
                running = platform_.processes.programRunning(folder_.file(kPreviousProgram.name));
            });
            if (asked == StepResult::Aborted) return RunEnd::Stopped;
            if (asked == StepResult::Ignored || !running) return std::nullopt;
            // An answer other than Retry, including a closed box, ends as NothingDone, whereas
            // aborting the failed query above ends as Stopped.
            if (showMessage(inUseText({runningProgramText()}), Buttons::RetryCancel, Icon::Exclamation) != Answer::Retry) {
                return RunEnd::NothingDone;
            }
        }
    }

    Answer showMessage(const std::string& text, Buttons buttons, Icon icon,
                       DefaultButton defaultButton = DefaultButton::First) {
        return platform_.dialogs.showMessage(MessageBox{text, kWayBackTitle, buttons, icon, defaultButton});
    }

    // The dashed list without its last line end, for a list inside a text.
    static std::string listed(const std::vector<std::string>& items) {
        std::string text = dashedList(items);
        // Just one line end is removed, and the empty check comes first because back() on an empty
        // string is undefined.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    static std::string joined(const std::vector<std::string>& names) {
        std::string text;
        // The separator goes before each name but the first: A, B and C become "A, B, C".
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    }

    bool confirmed(const UndoPlan& plan) {
        std::string notes;
        // Both notes are added only when their lists have names, so a plain way back asks its
        // question without them. They appear in the resumed question as well as in the first one.
        if (const std::vector<std::string> kept = keptFiles(plan); !kept.empty()) {
            notes += "\n\nForam alterados depois da atualização e não serão apagados: ficam guardados com outro "
                     "nome:\n" + listed(kept);
        }
        if (!plan.stillConverted.empty()) {
            notes += "\n\nContinuarão no formato novo, pois o registro da atualização não mostra de onde eles "
                     "voltam:\n" + listed(plan.stillConverted);
        }
        const std::string text =
            recorded_.wayBack.started
                ? "A volta à versão anterior desta pasta foi interrompida:\n" + folder_.path() +
                      "\n\nDeseja terminá-la?" + notes
                : "Deseja desfazer a atualização do Lumitape desta pasta?\n" + folder_.path() +
                      "\n\nOs arquivos de dados, o programa, as opções e a versão voltarão a ser os de antes da "
                      "atualização, a partir das cópias que ela guardou (*.ant, Lumitape110.bin). Os arquivos que o "
                      "Lumitape alterou depois da atualização não são apagados: ficam guardados com o final .depois." +
                      notes + "\n\nFeche o Lumitape antes de continuar.";
        // Não is the default: nothing changes by a hasty Enter.
        return showMessage(text, Buttons::YesNo, Icon::Question, DefaultButton::Second) == Answer::Yes;
    }

    RunEnd nothingToUndo() {
        // If the operator ignores a failed look, this stays false and the text says that no update
        // was found.
        bool undoneBefore = false;
        const StepResult looked = Guard(platform_.dialogs, errorDialog()).run([&] {
            undoneBefore = fileExists(platform_.files, folder_.file(kArchivedRecordName));
        });
        if (looked == StepResult::Aborted) return RunEnd::Stopped;
        showMessage(undoneBefore ? "A atualização desta pasta já foi desfeita:\n" + folder_.path() +
                                       "\n\nNenhum arquivo foi alterado."
                                 : "Não há atualização a desfazer nesta pasta:\n" + folder_.path() +
                                       "\n\nO registro da atualização (Renovex.log) não foi encontrado ou não "
                                       "registra nenhuma atualização. Nenhum arquivo foi alterado.",
                    Buttons::Ok, Icon::Information);
        return RunEnd::NothingDone;
    }

    // Reached before DesfazInicio, so the record gets no line and a later run starts from the same
    // state.
    RunEnd refuse(const std::vector<std::string>& problems) {
        showMessage("Não é possível desfazer a atualização: faltam cópias que ela guardou, ou elas não conferem "
                    "com o registro da atualização.\n\n" +
                        dashedList(problems) + "\nNenhum arquivo foi alterado. Contate o suporte.",
                    Buttons::Ok, Icon::Stop);
        return RunEnd::Refused;
    }

    // The files kept under another name, by this way back and any before it.
    std::string keptNote() const {
        std::vector<std::string> kept;
        // Taken from record_ and not from recorded_, which was read before this run and does not
        // know the names it gave. Each entry reads "NAME → NAME.depois".
        for (const auto& [name, as] : record_->recorded().wayBack.kept) kept.push_back(name + " → " + as);
        if (kept.empty()) return {};
        return "\n\nOs arquivos alterados depois da atualização foram guardados com outro nome:\n" + listed(kept);
    }

    RunEnd incomplete(const UndoReport& report, bool needsSupport) {
        // The outcome is recorded before the box opens, so it does not depend on the operator
        // closing it. The record keeps its name here, which lets the next run find it and go on.
        record_->write(record::DesfazFim{record::DesfazFim::How::Incompleto});
        showMessage("A volta à versão anterior NÃO foi concluída.\n\n" + dashedList(report.left) +
                        "\nO registro está em:\n" + record_->path() + keptNote() +
                        (needsSupport ? "\n\nExecutar o Desfaz de novo não muda esses arquivos: contate o suporte."
                                      : "\n\nExecute o Desfaz novamente para terminá-la."),
                    Buttons::Ok, Icon::Exclamation);
        showSummary(report.done);
        return RunEnd::Incomplete;
    }

    // The record keeps its history under another name, so that Renovex
    // finds no record and a new update starts afresh.
    RunEnd finish(const std::vector<std::string>& done) {
        std::string archived;
        Guard guard(platform_.dialogs, errorDialogWithPrefix("Guardando o registro da atualização\n\n"));
        const StepResult kept = guard.run([&] { archived = archiveRunRecord(platform_.files, folder_); });
        if (kept == StepResult::Aborted) return RunEnd::Stopped;
        // Here the step was ignored: the files are back but the record still has its old name, so
        // the run counts as Incomplete and asks for another.
        if (kept != StepResult::Done) {
            showMessage("A versão anterior do Lumitape foi restaurada, mas o registro da atualização não pôde ser "
                        "renomeado:\n" + record_->path() + "\n\nExecute o Desfaz novamente.",
                        Buttons::Ok, Icon::Exclamation);
            showSummary(done);
            return RunEnd::Incomplete;
        }
        // archived is filled inside the guarded step, so it may be used only on this path, after
        // Done.
        showMessage("A versão anterior do Lumitape foi restaurada." + keptNote() +
                        "\n\nO registro da atualização e da volta está em:\n" + folder_.file(archived),
                    Buttons::Ok, Icon::Information);
        showSummary(done);
        return RunEnd::Completed;
    }

    void showSummary(const std::vector<std::string>& done) {
        if (done.empty()) return;
        // Failing to show the summary does not change the run's end: the guard's result is
        // dropped, even an Abort.
        const std::string text = summaryText("Volta à versão anterior:", done);
        // The end is decided and recorded already; the summary only describes it.
        static_cast<void>(Guard(platform_.dialogs, errorDialog()).run([&] { platform_.application.showSummary(text); }));
    }

    platform::Platform& platform_;
    // Turns each noted failure, its text and the operator's answer, into a DesfazErro event; the
    // record it goes to is given later, through recordTo.
    RecordedFailures notes_{[](const std::string& text, const std::string& answer) -> record::Event {
        return record::DesfazErro{text, answer};
    }};
    // Must stay below notes_: members are built in the order declared, and this one is constructed
    // from notes_.
    FailureListenerScope listening_;
    InstallationFolder folder_;
    std::unique_ptr<platform::FolderHold> hold_;
    // Empty until the folder is chosen and held, since a RunRecord needs its folder; use it only
    // after the emplace in decideAndRun.
    std::optional<RunRecord> record_;
    // The record as read at the start. Lines written during this run are not added here, so the
    // plan and the steps work from the same unchanging picture.
    RecordedUpdate recorded_;
};

}  // namespace

RunEnd runWayBack(platform::Platform& platform) {
    return WayBack(platform).run();
}

}  // namespace renovex
