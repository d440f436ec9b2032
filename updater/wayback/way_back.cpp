#include "wayback/way_back.hpp"

#include <optional>
#include <string>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "common/run_record.hpp"
#include "driver/folder_discovery.hpp"
#include "driver/run_summary.hpp"
#include "wayback/record_archive.hpp"
#include "wayback/undo_plan.hpp"
#include "wayback/undo_steps.hpp"
#include "wayback/virtual_undo.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

int exitCodeOf(WayBackEnd end) {
    switch (end) {
    case WayBackEnd::Restored: return 0;
    case WayBackEnd::Incomplete: return 1;
    case WayBackEnd::Stopped: return 2;
    case WayBackEnd::NothingDone: return 3;
    case WayBackEnd::Refused: return 4;
    }
    return 1;
}

namespace {

constexpr const char* kInterruptedBeforeChanges = "Desfaz interrompido. Nenhum arquivo foi alterado.";
constexpr const char* kInterruptedDuringWayBack =
    "Volta à versão anterior interrompida. Execute o Desfaz novamente para terminá-la.";

// Writes every answered failure into the record once the way back began.
class FailureNotes final : public FailureListener {
public:
    void answered(const MessageBox& box, Answer answer, StepResult) override {
        if (record_ != nullptr) record_->write(record::DesfazErro{box.text, platform::captionOf(answer)});
    }
    void recordTo(RunRecord* record) { record_ = record; }

private:
    RunRecord* record_ = nullptr;
};

class WayBack {
public:
    explicit WayBack(platform::Platform& platform) : platform_(platform), listening_(notes_) {}

    WayBackEnd run() {
        platform_.application.setInterruptionNotice(kInterruptedBeforeChanges);
        WayBackEnd end = WayBackEnd::Stopped;
        try {
            end = decideAndRun();
        } catch (const RecordStopped&) {
            // A record line could not be written and the operator stopped there.
        }
        platform_.application.endProgram();
        return end;
    }

private:
    WayBackEnd decideAndRun() {
        folder_ = procuraPasta(platform_);
        if (folder_.empty()) return WayBackEnd::NothingDone;
        record_.emplace(platform_, folder_);
        Guard guard(platform_.dialogs, errorDialog());
        StepResult read = guard.run([&] { recorded_ = record_->read(); });
        if (read == StepResult::Aborted) return WayBackEnd::Stopped;
        if (read != StepResult::Done) return WayBackEnd::NothingDone;
        if (!recorded_.present) return nothingToUndo();
        if (recorded_.wayBack.completed) return finish({});

        UndoPlan plan;
        read = guard.run([&] {
            plan = planWayBack(platform_.files, folder_, recorded_);
            VirtualUndoPlan virtualPlan = planVirtualUndo(platform_, folder_, recorded_);
            plan.virtualFiles = std::move(virtualPlan.files);
            plan.virtualVersion = virtualPlan.version;
            plan.problems.insert(plan.problems.end(), virtualPlan.problems.begin(), virtualPlan.problems.end());
        });
        if (read == StepResult::Aborted) return WayBackEnd::Stopped;
        if (read != StepResult::Done) return WayBackEnd::NothingDone;
        if (!plan.problems.empty()) return refuse(plan.problems);
        if (!confirmed()) return WayBackEnd::NothingDone;

        record_->write(record::DesfazInicio{recordDate(platform_.clock.today())});
        notes_.recordTo(&*record_);
        platform_.application.setInterruptionNotice(kInterruptedDuringWayBack);
        UndoReport report = carryOutWayBack(platform_, folder_, *record_, plan, recorded_);
        switch (report.progress) {
        case UndoProgress::Aborted: record_->write(record::DesfazFim{false, true}); return WayBackEnd::Stopped;
        case UndoProgress::Incomplete: return incomplete(report);
        case UndoProgress::Done: break;
        }
        record_->write(record::DesfazFim{true, false});
        return finish(report.done);
    }

    Answer showMessage(const std::string& text, Buttons buttons, Icon icon,
                       DefaultButton defaultButton = DefaultButton::First) {
        return platform_.dialogs.showMessage(MessageBox{text, kWayBackTitle, buttons, icon, defaultButton});
    }

    bool confirmed() {
        const std::string text =
            recorded_.wayBack.started
                ? "A volta à versão anterior desta pasta foi interrompida:\n" + folder_ + "\n\nDeseja terminá-la?"
                : "Deseja desfazer a atualização do Lumitape desta pasta?\n" + folder_ +
                      "\n\nOs arquivos de dados, o programa, as opções e a versão voltarão a ser os de antes da "
                      "atualização, a partir das cópias que ela guardou (*.ant, Lumitape110.bin). O que foi "
                      "registrado no Lumitape depois da atualização será perdido.\n\nFeche o Lumitape antes de continuar.";
        // Não is the default: nothing changes by a hasty Enter.
        return showMessage(text, Buttons::YesNo, Icon::Question, DefaultButton::Second) == Answer::Yes;
    }

    WayBackEnd nothingToUndo() {
        bool undoneBefore = false;
        Guard(platform_.dialogs, errorDialog()).run([&] {
            undoneBefore = fileExists(platform_.files, folder_ + "\\" + kArchivedRecordName);
        });
        showMessage(undoneBefore ? "A atualização desta pasta já foi desfeita:\n" + folder_ +
                                       "\n\nNenhum arquivo foi alterado."
                                 : "Não há atualização a desfazer nesta pasta:\n" + folder_ +
                                       "\n\nO registro da atualização (Renovex.log) não foi encontrado ou não "
                                       "registra nenhuma atualização. Nenhum arquivo foi alterado.",
                    Buttons::Ok, Icon::Information);
        return WayBackEnd::NothingDone;
    }

    WayBackEnd refuse(const std::vector<std::string>& problems) {
        showMessage("Não é possível desfazer a atualização: faltam cópias que ela guardou, ou elas não conferem "
                    "com o registro da atualização.\n\n" +
                        dashedList(problems) + "\nNenhum arquivo foi alterado. Contate o suporte.",
                    Buttons::Ok, Icon::Stop);
        return WayBackEnd::Refused;
    }

    WayBackEnd incomplete(const UndoReport& report) {
        record_->write(record::DesfazFim{false, false});
        showMessage("A volta à versão anterior NÃO foi concluída.\n\n" + dashedList(report.left) +
                        "\nO registro está em:\n" + record_->path() +
                        "\n\nExecute o Desfaz novamente para terminá-la.",
                    Buttons::Ok, Icon::Exclamation);
        showSummary(report.done);
        return WayBackEnd::Incomplete;
    }

    // The record keeps its history under another name, so that Renovex
    // finds no record and a new update starts afresh.
    WayBackEnd finish(const std::vector<std::string>& done) {
        std::string archived;
        Guard guard(platform_.dialogs, errorDialogWithPrefix("Guardando o registro da atualização\n\n"));
        const StepResult kept = guard.run([&] { archived = archiveRunRecord(platform_.files, folder_); });
        if (kept == StepResult::Aborted) return WayBackEnd::Stopped;
        if (kept != StepResult::Done) {
            showMessage("A versão anterior do Lumitape foi restaurada, mas o registro da atualização não pôde ser "
                        "renomeado:\n" + record_->path() + "\n\nExecute o Desfaz novamente.",
                        Buttons::Ok, Icon::Exclamation);
            showSummary(done);
            return WayBackEnd::Incomplete;
        }
        showMessage("A versão anterior do Lumitape foi restaurada.\n\nO registro da atualização e da volta está em:\n" +
                        folder_ + "\\" + archived,
                    Buttons::Ok, Icon::Information);
        showSummary(done);
        return WayBackEnd::Restored;
    }

    void showSummary(const std::vector<std::string>& done) {
        if (done.empty()) return;
        const std::string text = summaryText("Volta à versão anterior:", done);
        Guard(platform_.dialogs, errorDialog()).run([&] { platform_.application.showSummary(text); });
    }

    platform::Platform& platform_;
    FailureNotes notes_;
    FailureListenerScope listening_;
    std::string folder_;
    std::optional<RunRecord> record_;
    RecordedUpdate recorded_;
};

}  // namespace

WayBackEnd runWayBack(platform::Platform& platform) {
    return WayBack(platform).run();
}

}  // namespace renovex
