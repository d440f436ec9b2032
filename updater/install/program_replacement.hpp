#pragma once
// Installing the new program file and the two files the update ships whole.
#include <string>

#include "common/installation_folder.hpp"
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
bool atualizaPrograma(platform::Platform& platform, ProgressReport& progress,
                      const InstallationFolder& installationFolder, RunRecord& record);

}  // namespace renovex
