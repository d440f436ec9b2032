#pragma once
// The common controls of version 6, which the programs' manifest asks for.

namespace platform::win32 {

// Registers the standard controls (buttons, labels, edit fields of the boxes
// and the folder chooser) before any window is made. False when the system
// refuses: the boxes then show in the old style, which is no reason to stop.
bool initCommonControls();

}  // namespace platform::win32
