#pragma once
// What the update is about to change outside the installation folder, as it
// was before: the way back (Desfaz) puts it back from these record lines.
#include <functional>
#include <optional>
#include <string>

#include "record/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Each of the part's values outside the folder as `read` finds it, unless an
// earlier run recorded it (it may have written the value since). Reading
// failures reach the caller.
void recordPreviousValues(RunRecord& record, const OutsideValues& values,
                          const std::function<std::optional<std::string>(const std::string&)>& read);

// The printing options: "opcao-anterior NAME valor="TEXT"" or
// "opcao-anterior NAME ausente" for each.
void recordPreviousOptions(platform::Platform& platform, RunRecord& record);

// "atalho-anterior sim|nao": whether the start-up entry was there, unless
// an earlier run recorded it. Failures reach the caller.
void recordPreviousStartupEntry(platform::Platform& platform, RunRecord& record);

}  // namespace renovex
