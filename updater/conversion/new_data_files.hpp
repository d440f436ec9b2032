#pragma once
#include <string>

#include "common/installation_folder.hpp"
#include "common/progress_report.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// CriaArquivos: the eleven data files the new version adds, made empty.
// A file that is already there is kept as it is: a second run must not wipe
// what the new version has stored since the first. With a run record, the
// files to be made are recorded ("criado NAME") before any is made.
void criaArquivos(platform::Platform& platform, ProgressReport& progress, const InstallationFolder& installationFolder,
                  RunRecord& record);

// CriaArquivo: one empty file; its failures are put to the operator with
// the file's name.
void criaArquivo(platform::Platform& platform, const std::string& fullName);

}  // namespace renovex
