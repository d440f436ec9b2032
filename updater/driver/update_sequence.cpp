#include "driver/update_sequence.hpp"

#include <memory>
#include <string>

#include "common/guard.hpp"
#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_driver.hpp"
#include "conversion/new_data_files.hpp"
#include "driver/folder_discovery.hpp"
#include "driver/progress_window.hpp"
#include "driver/version_check.hpp"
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

enum class Flow { Next, QuietEnd, ImmediateEnd };

constexpr int kLastStep = 28;

class UpdateSequence {
public:
    explicit UpdateSequence(platform::Platform& platform)
        : platform_(platform), window_(platform.windows), conversions_(platform, window_) {}

    RunEnd run() {
        ErrorPolicy policy = errorDialog();
        policy.beforeDialog = [this] { platform_.files.closeAll(); };
        Guard guard(platform_.dialogs, policy);
        for (int step = 1; step <= kLastStep; ++step) {
            Flow flow = Flow::Next;
            StepResult result = guard.run([&] { flow = runStep(step); });
            if (result == StepResult::Aborted) return endProgram();
            // Ignore at the version check, or at the search leaving no folder, ends quietly.
            if (result == StepResult::Ignored && (step == 1 || step == 3)) return RunEnd::Quiet;
            if (flow == Flow::QuietEnd) return RunEnd::Quiet;
            if (flow == Flow::ImmediateEnd) return step == kLastStep ? finish() : endProgram();
        }
        return finish();
    }

private:
    Flow runStep(int step) {
        switch (step) {
        case 1: return verificaVersao(platform_) ? Flow::Next : Flow::QuietEnd;
        case 2: return showRunOnceWarning() == Answer::Cancel ? Flow::ImmediateEnd : Flow::Next;
        case 3:
            folder_ = procuraPasta(platform_);
            return folder_.empty() ? Flow::QuietEnd : Flow::Next;
        case 4: window_.show(); break;
        case 5: window_.setCaption("Atualizando o Lumitape"); break;
        case 6: window_.updtStatus(0); break;
        case 7: criaArquivos(platform_, window_, folder_); break;
        case 8: conversions_.atualizaArquivos(folder_); break;
        case 9: cashFile_ = std::make_unique<ClsAtualiza>(platform_, window_, folder_); break;
        case 10: cash().atualizaCaixa(); break;
        case 11: window_.setLabel("Salvando Data no Livro Caixa..."); break;
        case 12: window_.updtStatus(0); break;
        case 13: cash().salvaDataLivrosCx(); break;
        case 14: window_.updtStatus(1); break;
        case 15: platform_.windows.doEvents(); break;
        case 16: gravaOpcoes(platform_.settings); break;
        case 17: window_.setLabel("Atualizando o Programa..."); break;
        case 18: window_.updtStatus(0); break;
        case 19: atualizaPrograma(platform_, window_, folder_); break;
        case 20: platform_.windows.doEvents(); break;
        case 21: gravaVersao(platform_); break;
        case 22: window_.setLabel("Criando Atalhos..."); break;
        case 23: window_.updtStatus(0.25f); break;
        case 24: criaAtalhoInicio(platform_, folder_); break;
        case 25: window_.updtStatus(1); break;
        case 26:
            platform_.dialogs.showMessage(
                MessageBox{kFinalMessage, std::nullopt, Buttons::Ok, Icon::Information, DefaultButton::First});
            break;
        case 27: window_.close(); break;
        case kLastStep: return Flow::ImmediateEnd;
        default: break;
        }
        return Flow::Next;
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
        window_.discard();
        platform_.application.endProgram();
        return RunEnd::Immediate;
    }

    RunEnd finish() {
        platform_.application.endProgram();
        return RunEnd::Completed;
    }

    platform::Platform& platform_;
    ProgressWindow window_;
    ConversionDriver conversions_;
    std::unique_ptr<ClsAtualiza> cashFile_;
    std::string folder_;
};

}  // namespace

RunEnd runUpdateSequence(platform::Platform& platform) {
    return UpdateSequence(platform).run();
}

}  // namespace renovex
