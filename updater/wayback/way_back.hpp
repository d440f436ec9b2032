#pragma once
// Desfaz: puts back the version of Lumitape an update replaced, from the
// backups the update kept and its run record (Renovex.log). It asks first,
// and changes nothing unless every backup it needs is there and is the
// original the record describes.
#include "platform/platform.hpp"

namespace renovex {

enum class WayBackEnd {
    Restored,     // the previous version is back; the record is kept as Renovex.desfeito.log
    Incomplete,   // errors were ignored: running Desfaz again finishes it
    Stopped,      // Abort in an error dialog, or the operator's input ended
    NothingDone,  // Não, no folder, or no update to undo
    Refused,      // a backup is missing or damaged: nothing was changed
    HeldElsewhere,  // another run works on the folder: nothing was changed
};

// The program's exit code for each end (the README lists them).
int exitCodeOf(WayBackEnd end);

constexpr const char* kWayBackTitle = "Desfazer a atualização do Lumitape";

WayBackEnd runWayBack(platform::Platform& platform);

}  // namespace renovex
