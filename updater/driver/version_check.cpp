#include "driver/version_check.hpp"

#include <string>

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
    // A question that failed leaves goOn false: the update ends quietly.
    static_cast<void>(stopBoxGuard(platform.dialogs).run([&] {
        Answer answer = platform.dialogs.showMessage(
            MessageBox{text, "Atenção", Buttons::YesNoCancel, Icon::Exclamation, DefaultButton::First});
        goOn = answer == Answer::Yes;
    }));
    return goOn;
}

}  // namespace

// The registry's refusal as a failure whose description says why.
platform::Failure registryRefusal(long code) {
    constexpr long kDiskFull = 112;
    switch (code) {
    case platform::kRegAccessDenied: return platform::Failure(platform::ErrorNumber::PermissionDenied);
    case kDiskFull: return platform::Failure(platform::ErrorNumber::DiskFull);
    default:
        return platform::Failure(platform::ErrorNumber::DeviceIoError,
                                 "O registro recusou a gravação (código " + std::to_string(code) + ")");
    }
}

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
    static_cast<void>(guard.run([&] { later = numberValue(kNewVersion) <= numberValue(installed); }));
    if (later) return askToContinue(platform, kLaterVersion);
    return true;
}

bool gravaVersao(platform::Platform& platform) {
    // A refused write is put to the operator like any other failure, with
    // what was being written and Repetir: a passing fault (a registry busy
    // or full) needs no whole new run. Anular and Ignorar both leave the
    // version part undone, and the run goes on to its end.
    const std::string writing = std::string("Gravando a versão ") + kNewVersion +
                                " do Lumitape no registro:\nHKEY_LOCAL_MACHINE\\" + kProductKey +
                                ", valor " + kVersionValue + "\n\n";
    return Guard(platform.dialogs, errorDialogWithPrefix(writing)).run([&] {
               std::string version = kNewVersion;
               const long code = writeRegistryText(platform.registry, platform::kHiveLocalMachine, kProductKey,
                                                   kVersionValue, version);
               if (code != platform::kRegSuccess) throw registryRefusal(code);
           }) == StepResult::Done;
}

}  // namespace renovex
