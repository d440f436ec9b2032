#pragma once
// Whether a run goes on, and how, once the installation folder is known and
// nothing has changed yet: the folder is held, the record read and judged,
// an earlier run's update offered, the VirtualStore and the operator's
// account put to the operator, the space and the files in use checked; a
// run that goes on has its opening lines on the disk.
#include <memory>
#include <optional>
#include <string>

#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "driver/virtual_store.hpp"
#include "platform/platform.hpp"

namespace renovex {

enum class Opening {
    GoOn,            // the record's opening lines are written: the changes may begin
    NothingDone,     // the operator chose not to go on, or the folder was refused: nothing changed
    AlreadyUpdated,  // the record shows a completed update: nothing changed
    HeldElsewhere,   // another run works on the folder: nothing changed
    Stopped,         // Abort while claiming the folder
};

// What the opening leaves to the rest of the run.
struct OpenedRun {
    std::unique_ptr<platform::FolderHold> hold;
    std::optional<RunRecord> record;
    VirtualStoreFindings virtualCopies;
};

Opening openUpdate(platform::Platform& platform, const InstallationFolder& folder, OpenedRun& run);

}  // namespace renovex
