#pragma once
// How far the way back got, in the operator's words: the summary's lines
// and the final box's.
#include <string>
#include <vector>

namespace renovex {

enum class UndoProgress { Done, Incomplete, Aborted };

struct UndoReport {
    UndoProgress progress = UndoProgress::Done;
    std::vector<std::string> done;  // what was put back, as the summary lists it
    std::vector<std::string> left;  // what was not, as the final box lists it
};

}  // namespace renovex
