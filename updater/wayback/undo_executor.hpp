#pragma once
// Runs the way back's changes: each record line on the disk before what
// follows it, each group of operations under one error box with the
// change's description (Repetir runs the group again, Ignorar leaves the
// change there, Anular stops every change after it).
#include <functional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "platform/platform.hpp"
#include "record/run_record.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/undo_report.hpp"

namespace renovex {

// How a change ended.
enum class ChangeEnd {
    Done,
    Left,            // a group was not done, or the way back was stopped before it
    NotTheOriginal,  // a name does not hold the original after all
    NothingThere,    // done, and there was nothing to change
};

class UndoExecutor {
public:
    // virtualStore: where the VirtualStore's operations are (none: there are none).
    UndoExecutor(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                 std::string virtualStore = {});

    // Runs the change's actions up to the first that is not done, and adds
    // its line to the report (none when nothing was there).
    ChangeEnd run(const UndoChange& change, UndoReport& report);

    // Every change in order; a change that waits for a restore left undone
    // is left too. The report says how far the way back got.
    UndoReport runAll(const std::vector<UndoChange>& changes);

    // One change of any other kind under the error box; true when it happened.
    bool step(const std::string& what, const std::function<void()>& change);
    // A record line; a line that cannot be written stops the way back there
    // (RecordStopped). False, with nothing written, once it was stopped.
    bool note(const record::Event& event);

    bool aborted() const { return aborted_; }

private:
    ChangeEnd carryOut(const UndoChange& change);

    platform::Platform& platform_;
    const InstallationFolder& folder_;
    RunRecord& record_;
    const std::string virtualStore_;
    bool aborted_ = false;
};

}  // namespace renovex
