#pragma once
// What an update did, in a few lines for the operator and the technician:
// each converted file with its records, the memos saved, the backups made,
// the new program, the version and where the run record is. Made from the
// record and the files now in the folder, so a run that finished what an
// earlier one began tells the whole update.
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "platform/files.hpp"

namespace renovex {

constexpr const char* kSummaryTitle = "Resumo da atualização:";

// One line per item ("DadosCli.lpd: 200 registros (375 → 347 bytes)"), only
// for what the record shows as done.
std::vector<std::string> summaryLines(platform::FileSystem& files, const InstallationFolder& folder,
                                      const RecordedUpdate& recorded, const std::string& recordPath);

// The title, then the lines indented, as the terminal shows them (the
// update's summary, and the way back's).
std::string summaryText(const std::string& title, const std::vector<std::string>& lines);

// One "- item" line each, as the boxes list what is missing or left.
std::string dashedList(const std::vector<std::string>& items);

}  // namespace renovex
