#include "driver/version_check.hpp"

#include "common/guard.hpp"
#include "driver/registry_values.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

const char* const kSameVersion =
    "Esta versão do Lúmitape já está instalada no seu computador.\n"
    "Deseja continuar com a atualização mesmo assim ?";
const char* const kLaterVersion =
    "A versão do Lúmitape instalada no seu computador é posterior a esta.\n"
    "Deseja continuar com a atualização mesmo assim ?";

// Failures show the description with the stop icon and go on.
Guard stopBoxGuard(platform::Dialogs& dialogs) {
    return Guard(dialogs, okBox(std::nullopt, Icon::Stop, StepResult::Ignored));
}

bool askToContinue(platform::Platform& platform, const char* text) {
    bool goOn = false;
    stopBoxGuard(platform.dialogs).run([&] {
        Answer answer = platform.dialogs.showMessage(
            MessageBox{text, "Atenção", Buttons::YesNoCancel, Icon::Exclamation, DefaultButton::First});
        goOn = answer == Answer::Yes;
    });
    return goOn;
}

}  // namespace

bool verificaVersao(platform::Platform& platform) {
    Guard guard = stopBoxGuard(platform.dialogs);
    std::string installed;
    bool read = false;
    if (guard.run([&] {
            read = leValorRegistro(platform.registry, platform::kHiveLocalMachine, kProductKey, kVersionValue,
                                   installed);
        }) != StepResult::Done ||
        !read) {
        return true;
    }
    if (installed == kNewVersion) return askToContinue(platform, kSameVersion);
    // A comparison that cannot be made is taken as a later version.
    bool later = true;
    guard.run([&] { later = numberValue(kNewVersion) <= numberValue(installed); });
    if (later) return askToContinue(platform, kLaterVersion);
    return true;
}

bool gravaVersao(platform::Platform& platform) {
    return stopBoxGuard(platform.dialogs).run([&] {
               std::string version = kNewVersion;
               // A value the registry refused is a failure like any other:
               // the operator is told, and the version part stays undone.
               if (!gravaValorRegistro(platform.registry, platform::kHiveLocalMachine, kProductKey, kVersionValue,
                                       version)) {
                   throw platform::Failure(platform::ErrorNumber::PermissionDenied);
               }
           }) == StepResult::Done;
}

}  // namespace renovex
