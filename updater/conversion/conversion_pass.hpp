#pragma once
// ConverteArquivo: one data file rewritten from its old record layout into
// its new one through a temporary file (.x), the old file kept as backup (.ant).
#include <cstdint>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "common/progress_report.hpp"
#include "record/run_record.hpp"
#include "conversion/record_converter.hpp"
#include "platform/platform.hpp"

namespace renovex {

enum class PassShape { ManyRecords, SingleRecord };

struct PassDefinition {
    std::string baseName;   // "DadosCli"
    std::string extension;  // "lpd"
    std::size_t oldLength = 0;
    std::size_t newLength = 0;
    std::string label;
    PassShape shape = PassShape::ManyRecords;
    std::int32_t progressInterval = 0;
    RecordConverter converter;
    // The free text a record may move to the memo store (0: none), so that
    // the store's growth can be bounded before the pass runs.
    std::size_t freeTextWidth = 0;
};

// The record buffers of one pass, kept for the whole run: a field the
// converter leaves unassigned keeps what the previous record put there.
struct PassBuffers {
    std::vector<std::uint8_t> oldRecord;
    std::vector<std::uint8_t> newRecord;
};

// Record count of a file: length / record length, rounded half to even.
// Raises the overflow failure beyond the 32-bit range.
std::int32_t recordCount(std::int64_t fileLength, std::size_t recordLength);
// The count as the 16-bit loop bound: at most 32,767, else overflow.
std::int16_t loopBound(std::int32_t count);

struct PassServices {
    platform::Platform& platform;
    ProgressReport& progress;
    TextCleaner& cleaner;
    MemoStore& memos;
    // The run record (one kept in memory for a pass on its own).
    RunRecord& record;
};

// Handles every failure of its own steps with the error dialog; a failure
// raised while handling one (the dialog itself failing) escapes.
void converteArquivo(PassServices& services, const InstallationFolder& installationFolder, const PassDefinition& pass,
                     PassBuffers& buffers);

}  // namespace renovex
