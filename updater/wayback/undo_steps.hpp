#pragma once
// The way back's changes, in the order that keeps every original safe: the
// data files and the program first (each backup takes its name before the
// file the update put there is removed), then the files the update made,
// then the options, the start-up entry and the version. Every change is
// recorded as it happens, so a crash anywhere is finished by a second run.
#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"
#include "wayback/undo_plan.hpp"
#include "wayback/undo_report.hpp"

namespace renovex {

// Runs the plan; a failure meets the error dialog with the step's
// description: Retry tries again, Ignore leaves that item (and only it)
// undone, Abort stops. `recorded` is the record as it was read.
UndoReport carryOutWayBack(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           const UndoPlan& plan, const RecordedUpdate& recorded);

}  // namespace renovex
