#pragma once
// Installing the new program file and the two files the update ships whole.
#include <string>

#include "common/progress_report.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Backs up and replaces "\Lumitape.exe" (expanded from the shipped
// "\Lumitape.ex_"), "\DadosMid.lpd" and "\Config.ini" of the installation
// folder, moving the bar from 0.1 to 1.0. Every step meets the error dialog
// on failure; the procedure always returns, Abort included.
void atualizaPrograma(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder);

}  // namespace renovex
