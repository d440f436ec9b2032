/*
 * Takes a folder for the current run and tells the operator when another run already has it.
 * claimFolder makes the attempt inside a Guard, then turns the step's result and the elsewhere
 * flag into one FolderClaim.
 */
#include "driver/folder_hold.hpp"

#include "common/guard.hpp"

namespace renovex {

std::string heldElsewhereText(const InstallationFolder& folder) {
    return "Outra execução do Renovex ou do Desfaz está trabalhando nesta pasta:\n" + folder.path() +
           "\n\nEste programa não pode trabalhar nela ao mesmo tempo. Nenhum arquivo foi alterado. Espere a outra "
           "terminar e, se for preciso, execute este programa novamente.";
}

FolderClaim claimFolder(platform::Platform& platform, const InstallationFolder& folder, const std::string& title,
                        std::unique_ptr<platform::FolderHold>& hold) {
    bool elsewhere = false;
    const StepResult taken = Guard(platform.dialogs, errorDialog()).run([&] {
        // A step repeated after Repetir claims again: this run's own hold
        // must not stand in its way.
        hold.reset();
        hold = platform.files.holdFolder(folder.path());
        // A null hold means another run has the folder; a thrown failure skips this line and goes
        // to the Guard instead.
        elsewhere = hold == nullptr;
    });
    if (taken == StepResult::Aborted) return FolderClaim::Stopped;
    // After Ignorar hold is null although the claim is Held, so callers must go by the returned
    // value, not by the pointer.
    if (taken == StepResult::Ignored) return FolderClaim::Held;
    if (!elsewhere) return FolderClaim::Held;
    platform.dialogs.showMessage(platform::MessageBox{heldElsewhereText(folder), title, platform::Buttons::Ok,
                                                      platform::Icon::Exclamation, platform::DefaultButton::First});
    return FolderClaim::HeldElsewhere;
}

}  // namespace renovex
