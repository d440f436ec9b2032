#pragma once
// What a run leaves undone, how its end is told and recorded, and what the
// summary that closes its record says.
#include <string>
#include <vector>

#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// The parts the record does not show as done, as the operator reads them.
std::vector<std::string> missingParts(const RecordedUpdate& recorded);
// The parts of this update as the record names them, in the order they
// run: those of a VirtualStore only when it had copies to bring in.
std::vector<PartKey> partsOf(const RecordedUpdate& recorded);

// The final box of a run that did not complete: what is missing, the errors
// ignored, where the record is, and whether running Renovex again helps.
std::string incompleteMessage(const std::vector<std::string>& missing, int ignoredErrors,
                              const std::string& recordPath);

// A run that reached its final box: success only when every part is done
// and nothing was left unresolved.
struct RunEndReport {
    bool complete = false;
    platform::MessageBox box;  // the final box, to be shown once the end is recorded
};
// Writes the record's end line and says what the final box tells.
RunEndReport recordEnd(RunRecord& record, int ignoredErrors);

// After the final box: the summary closes the record and, where the
// platform has a place for it, is shown.
void closeWithSummary(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record);

}  // namespace renovex
