#pragma once
// clsAtualiza: the cash file conversion (Caixa.lpd, 20-byte records to 14)
// and the cash-book date stamp (record 1 of three position files). Both
// operations guard every step with the error dialog and return whatever the
// operator answers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/installation_folder.hpp"
#include "common/progress_report.hpp"
#include "record/run_record.hpp"
#include "common/update_files.hpp"
#include "platform/platform.hpp"

namespace renovex {

class ClsAtualiza {
public:
    ClsAtualiza(platform::Platform& platform, ProgressReport& progress, InstallationFolder installationFolder);

    // Converts the cash file through Caixa.x, keeping the old file as Caixa.ant.
    // As each conversion pass: left alone when an earlier run finished it,
    // finished or converted again from its original when one left it halfway.
    void atualizaCaixa(RunRecord& record);
    // Writes today's date number into PosLivCx.lpd, PosLivFt.lpd and PosFtDev.lpd.
    void salvaDataLivrosCx();

    static constexpr std::size_t kOldCashLength = kCashFile.oldLength;
    static constexpr std::size_t kNewCashLength = kCashFile.newLength;

private:
    // The date number (ddmmyyyy) of a date text in the short date form;
    // `today` answers when the text cannot be read back as a date.
    std::int32_t converteData(std::string text, const platform::CalendarDate& today);
    // The text without leading and trailing spaces, every non-digit a slash.
    static std::string limpaData(const std::string& text);

    void convertFirstCashRecord();
    void convertCashRecord();
    void addCashAmounts();
    // Fills date record `index` with today's date number and 0.
    void stampDate(std::size_t index);

    platform::Platform& platform_;
    ProgressReport& progress_;
    InstallationFolder folder_;
    std::array<std::uint8_t, kOldCashLength> oldCash_{};
    std::array<std::uint8_t, kNewCashLength> newCash_{};
    std::array<std::array<std::uint8_t, kCashDateRecordLength>, kCashPositionFiles.size()> dateRecords_{};
};

}  // namespace renovex
