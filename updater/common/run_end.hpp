#pragma once
// How a run of either program ended, and the exit code each end gives (the
// README lists them).
namespace renovex {

enum class RunEnd {
    Completed,       // Renovex: every part done, the final box shown; Desfaz: the previous version is back
    AlreadyUpdated,  // Renovex: the record shows a completed update: nothing changed
    Incomplete,      // parts or steps left, or errors ignored: running the program again finishes them
    Stopped,         // Abort in an error box, or the operator's input ended
    NothingDone,     // the operator chose not to go on, no folder, or no update to undo: nothing changed
    Refused,         // Desfaz: a backup is missing or damaged: nothing changed
    HeldElsewhere,   // another run (Renovex or Desfaz) works on the folder: nothing changed
};

constexpr int exitCodeOf(RunEnd end) {
    switch (end) {
    case RunEnd::Completed:
    case RunEnd::AlreadyUpdated: return 0;
    case RunEnd::Incomplete: return 1;
    case RunEnd::Stopped: return 2;
    case RunEnd::NothingDone: return 3;
    case RunEnd::Refused: return 4;
    case RunEnd::HeldElsewhere: return 5;
    }
    return 1;
}

}  // namespace renovex
