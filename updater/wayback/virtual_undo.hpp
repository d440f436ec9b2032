#pragma once
// The way back for an installation whose live data the update brought in
// from the operator's VirtualStore: each VirtualStore copy takes its name
// again (from NAME.virtual-ant), and only once it holds the live data
// again does the folder's own file come back from NAME.pasta-ant; the
// version in the virtualized key goes back too. A stale copy the update only
// set aside takes its name again.
#include <optional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/undo_plan.hpp"
#include "wayback/virtual_snapshot.hpp"

namespace renovex {

struct VirtualUndoPlan {
    std::vector<std::string> files;     // recorded names whose two places go back
    std::vector<std::string> laterCopies;  // written into the VirtualStore after the update: kept as .depois
    std::string store;                     // the VirtualStore they are in
    bool version = false;               // the virtualized key's version goes back
    std::vector<UndoProblem> problems;  // not empty: nothing may change
    friend bool operator==(const VirtualUndoPlan&, const VirtualUndoPlan&) = default;
};

// Compares the copies the way back needs, as the snapshot found them, with
// the record; touches no disk. Copies already put back are left out.
VirtualUndoPlan planVirtualUndo(const VirtualStoreSnapshot& snapshot, const RecordedUpdate& recorded);

// Puts one file's VirtualStore copy and the folder's own file back, in one
// group under one error box, then says so on the record: the folder's file
// under the name (the restored live data, or the update's) goes only once
// the VirtualStore copy is the live data again. A stale copy only takes its
// name again. Nothing is lost at any point.
UndoChange virtualPutBackChange(const std::string& name, const RecordedUpdate& recorded);

// Keeps a copy written into the VirtualStore after the update as
// NAME.depois there, the record saying so first.
UndoChange laterVirtualCopyKeepChange(const std::string& name);

// The version in the operator's virtualized key as it was (nothing: there
// was none). False when the registry refused, or when there is no such key
// now.
bool undoVirtualizedVersion(platform::Platform& platform, const InstallationFolder& folder,
                            const std::optional<std::string>& before);

}  // namespace renovex
