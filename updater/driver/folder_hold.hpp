#pragma once
// One run at a time in a folder: Renovex and Desfaz each hold the
// installation folder from the moment it is known until they end, so that a
// second run never works beside one that is busy, nor takes it for one that
// was interrupted.
#include <memory>
#include <string>

#include "common/installation_folder.hpp"
#include "platform/platform.hpp"

namespace renovex {

enum class FolderClaim {
    Held,           // this run holds the folder (or the operator chose to go on without)
    HeldElsewhere,  // another run holds it: the operator was told, nothing changed
    Stopped,        // Anular where the hold could not be taken
};

// Takes the folder for this run into hold. When another run holds it, says
// so in a box titled title and gives HeldElsewhere. A failure to take it
// meets the error dialog: Repetir tries again, Ignorar goes on without the
// hold, Anular gives Stopped.
FolderClaim claimFolder(platform::Platform& platform, const InstallationFolder& folder, const std::string& title,
                        std::unique_ptr<platform::FolderHold>& hold);

// The text of that box.
std::string heldElsewhereText(const InstallationFolder& folder);

}  // namespace renovex
