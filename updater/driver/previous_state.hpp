#pragma once
// What the update is about to change outside the installation folder, as it
// was before: the way back (Desfaz) puts it back from these record lines.
#include "common/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// "opcao-anterior NAME valor="TEXT"" or "opcao-anterior NAME ausente" for
// each printing option, unless an earlier run recorded it (it may have
// written the option since). Reading failures reach the caller.
void recordPreviousOptions(platform::Platform& platform, RunRecord& record);

// "atalho-anterior sim|nao": whether the start-up entry was there, unless
// an earlier run recorded it. Failures reach the caller.
void recordPreviousStartupEntry(platform::Platform& platform, RunRecord& record);

}  // namespace renovex
