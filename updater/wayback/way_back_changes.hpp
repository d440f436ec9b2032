#pragma once
// Every change of the way back's plan as one list, made without touching
// the disk: the executor runs it in order.
#include <vector>

#include "record/run_record.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

// In the order the way back makes them: copies written into the
// VirtualStore since step aside, backups take their names, VirtualStore
// copies come back (each once its file's restore was not left undone),
// made files go, then the values outside the folder, the start-up entry and
// the versions.
std::vector<UndoChange> wayBackChanges(const UndoPlan& plan, const RecordedUpdate& recorded);

}  // namespace renovex
