#pragma once
#include "platform/platform.hpp"

namespace renovex {

enum class RunEnd {
    Completed,       // every part done: the final message was shown
    AlreadyUpdated,  // the record shows a completed update: nothing changed
    Incomplete,      // the update ended with parts missing or errors ignored
    Stopped,         // Abort in the sequence's own error dialog
    NothingDone,     // the operator chose not to go on, or no folder: nothing changed
    HeldElsewhere,   // another run works on the folder: nothing changed
};

// The program's exit code for each end (the README lists them).
int exitCodeOf(RunEnd end);

// The whole life of Renovex: every step of the update once, in a fixed order.
RunEnd runUpdateSequence(platform::Platform& platform);

}  // namespace renovex
