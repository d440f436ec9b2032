#pragma once
// Installing the new program file and the two files the update ships whole.
#include <optional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "common/planned_actions.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"
#include "common/progress_report.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Backs up and replaces "\Lumitape.exe" (expanded from the shipped
// "\Lumitape.ex_"), "\DadosMid.lpd" and "\Config.ini" of the installation
// folder, moving the bar from 0.1 to 1.0. Every step meets the error dialog
// on failure; the procedure always returns, Abort included. True when the
// new program file is in place and the two files were put in place.
// Each file is set aside only after the record holds its fingerprint; a
// file that is a recorded original is never deleted or written over, so a
// file this update already turned into its backup is never touched again.
// What setting one file aside does, from the states of its name and its
// backup name: the lines and the old backup's deletion first, then the
// rename whose outcome decides whether the name may take a new file.
struct SetAsidePlan {
    std::vector<PlannedAction> actions;
    std::optional<Rename> rename;
    bool nameFree = false;                 // nothing to set aside: the name may take the new file
    std::optional<std::string> stopText;   // neither name holds the recorded original
    friend bool operator==(const SetAsidePlan&, const SetAsidePlan&) = default;
};
SetAsidePlan planSetAsideMoves(const RecordedUpdate& recorded, const SetAsideFileName& file, const FileState& name,
                               const FileState& backup);

// The removal of the update's own compressed copy, from what a look saw
// (nothing: the look failed and the operator went on): its deletion line
// with what it deletes, then the removal. `onlyWhenPresent`: the first
// removal, of a copy that is there; the second runs whatever the look says.
std::vector<PlannedAction> planCompressedCopyRemoval(bool onlyWhenPresent, const std::optional<FileState>& seen);

bool atualizaPrograma(platform::Platform& platform, ProgressReport& progress,
                      const InstallationFolder& installationFolder, RunRecord& record);

}  // namespace renovex
