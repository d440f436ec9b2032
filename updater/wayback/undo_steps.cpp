/*
 * Builds the plan's changes with wayBackChanges and hands them to one UndoExecutor, which also
 * gets the plan's VirtualStore folder and the record.
 */
#include "wayback/undo_steps.hpp"

#include "wayback/undo_executor.hpp"
#include "wayback/way_back_changes.hpp"

namespace renovex {

UndoReport carryOutWayBack(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                           const UndoPlan& plan, const RecordedUpdate& recorded) {
    return UndoExecutor(platform, folder, record, plan.virtualStore).runAll(wayBackChanges(plan, recorded));
}

}  // namespace renovex
