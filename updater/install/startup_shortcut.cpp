/*
 * Asks the operator a Yes/No question and, on Yes alone, hands the fixed folder and link names to
 * ShellLink; its result goes straight back to the caller.
 */
#include "install/startup_shortcut.hpp"

#include "common/update_files.hpp"
#include "install/shell_link.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

bool criaAtalhoInicio(platform::Platform& platform, const InstallationFolder& installationFolder) {
    ShellLink link(platform);
    Answer answer = platform.dialogs.showMessage(
        MessageBox{"Deseja que o Lúmitape inicie sempre que o seu computador for ligado ?", "Lumitape",
                   Buttons::YesNo, Icon::Question, DefaultButton::First});
    // Declining is not a failure: true lets the run go on.
    if (answer != Answer::Yes) return true;
    return link.CreateLink(kStartupFolderName, kStartupLinkName, installationFolder.file(kProgramName), "");
}

}  // namespace renovex
