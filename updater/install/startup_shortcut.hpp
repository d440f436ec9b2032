#pragma once
// Offers to start the store's program whenever the computer starts.
#include <string>

#include "common/installation_folder.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Where the start-up entry goes: the programs-menu folder and the link's name.
constexpr const char* kStartupFolderName = "Iniciar";
constexpr const char* kStartupLinkName = "Lumitape";

// Asks the operator; on Yes makes the link "Lumitape" in the programs-menu
// folder "Iniciar" to the installation's "\Lumitape.exe". Failures, apart
// from a link the shell refuses, reach the caller; false when the operator
// chose Anular at a refused link, which ends the run as Anular does.
[[nodiscard]] bool criaAtalhoInicio(platform::Platform& platform, const InstallationFolder& installationFolder);

}  // namespace renovex
