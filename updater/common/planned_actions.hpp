#pragma once
// A change planned as a list of what it does, for the update's own parts:
// record lines, each on the disk before what follows it, and file
// operations, each under the part's error box on its own (Repetir runs it
// again, Ignorar goes on with the next, Anular stops the list). Made
// without touching the disk, so that a plan can be shown by a table.
#include <variant>
#include <vector>

#include "common/file_operations.hpp"
#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "record/record_events.hpp"

namespace renovex {

class RunRecord;

// A line of the record, on the disk before anything after it happens.
struct RecordLine {
    record::Event event;
    friend bool operator==(const RecordLine&, const RecordLine&) = default;
};
// One operation under the error box.
struct Proceed {
    FileOperation operation;
    friend bool operator==(const Proceed&, const Proceed&) = default;
};
using PlannedAction = std::variant<RecordLine, Proceed>;

// Runs the list in order; false when the operator chose Anular.
bool runPlannedActions(Guard& guard, platform::FileSystem& files, RunRecord& record, const InstallationFolder& folder,
                       const std::vector<PlannedAction>& actions);

}  // namespace renovex
