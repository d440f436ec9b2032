#pragma once
// Installing the new program file and the two files the update ships whole.
#include <string>

#include "common/progress_report.hpp"
#include "common/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Backs up and replaces "\Lumitape.exe" (expanded from the shipped
// "\Lumitape.ex_"), "\DadosMid.lpd" and "\Config.ini" of the installation
// folder, moving the bar from 0.1 to 1.0. Every step meets the error dialog
// on failure; the procedure always returns, Abort included. True when the
// new program file is in place and the two files were put in place.
// With a run record, a file this update already turned into its backup is
// never touched again, and the previous program's backup is never deleted
// when the previous program is already gone.
bool atualizaPrograma(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder,
                      RunRecord* record = nullptr);

}  // namespace renovex
