/*
 * Runs a planned list in order, writing each record line outside the guard and running each file
 * operation inside it on its own. Retry therefore repeats one operation, and Anular leaves the
 * rest, record lines included, undone.
 */
#include "common/planned_actions.hpp"

#include "record/run_record.hpp"

namespace renovex {

bool runPlannedActions(Guard& guard, platform::FileSystem& files, RunRecord& record, const InstallationFolder& folder,
                       const std::vector<PlannedAction>& actions) {
    for (const PlannedAction& action : actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            record.write(line->event);
            continue;
        }
        const FileOperation& operation = std::get<Proceed>(action).operation;
        if (!guard.proceed([&] { static_cast<void>(runFileOperations(files, folder, {}, {operation})); })) {
            return false;
        }
    }
    return true;
}

}  // namespace renovex
