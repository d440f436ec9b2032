/*
 * Runs salvaDataLivrosCx against a scripted platform and compares the bytes it leaves in three
 * position files with ready-made six-byte records. The tests set the day and the short date form,
 * because the method goes through a date text on its way to the number. Others look at the bytes
 * after the first six, at the order in which files are opened and closed, and at how the
 * operator's answer to a failure decides which files still get stamped. Each run builds a new
 * ClsAtualiza, so what one run leaves for the next is in the scripted platform.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/cls_atualiza.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::cashbook {
namespace {

using platform::Answer;
using platform::CalendarDate;
using platform::ErrorNumber;

const std::string kFolder = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kFolder};
// The order is the one in which the files are stamped. The expected transcript is built from it,
// and the per-file results of the failure cases are matched to it by index.
const std::vector<std::string> kPositionFiles = {kFolder + "\\PosLivCx.lpd", kFolder + "\\PosLivFt.lpd",
                                                 kFolder + "\\PosFtDev.lpd"};

// Date number (ddmmyyyy, 32-bit little-endian) and the 2-byte 0.
const Bytes k5March2001 = {0x41, 0xC8, 0x4C, 0x00, 0x00, 0x00};      // 5032001
// The number is day * 1000000 + month * 10000 + year: 25000000 + 120000 + 2001 = 25122001, or
// 0x017F54D1, stored lowest byte first.
const Bytes k25December2001 = {0xD1, 0x54, 0x7F, 0x01, 0x00, 0x00};  // 25122001
const Bytes k5March2031 = {0x5F, 0xC8, 0x4C, 0x00, 0x00, 0x00};      // 5032031
const Bytes k1January2000 = {0x20, 0x71, 0x0F, 0x00, 0x00, 0x00};    // 1012000

class CashbookDate : public ::testing::Test {
protected:
    CashbookDate() { scripted.makeFolder(kFolder); }

    void run() { renovex::ClsAtualiza(scripted.platform(), progress, kInstallation).salvaDataLivrosCx(); }

    // The converter class takes a progress report, but this step must not touch it, so either call
    // fails the running test.
    class NoProgress : public renovex::ProgressReport {
    public:
        void setLabel(const std::string&) override { ADD_FAILURE() << "the date stamp sets no label"; }
        void updtStatus(float) override { ADD_FAILURE() << "the date stamp reports no progress"; }
    } progress;
    testsupport::ScriptedPlatform scripted;
};

// 5 March is the telling day: if day and month were swapped on reading the text back, it would
// become 3 May and give 3052001. 25 December cannot be swapped that way, and it covers a two-digit
// day and month.
TEST_F(CashbookDate, EveryNumericShortDateFormGivesTheDayOfTheUpdate) {
    struct Case {
        std::string form;
        CalendarDate today;
        Bytes record;
    };
    const std::vector<Case> cases = {
        {"d/M/yyyy", {2001, 3, 5}, k5March2001},
        {"M/d/yyyy", {2001, 3, 5}, k5March2001},
        {"dd/MM/yyyy", {2001, 3, 5}, k5March2001},
        {"dd.MM.yyyy", {2001, 3, 5}, k5March2001},
        {"yyyy-MM-dd", {2001, 3, 5}, k5March2001},
        {"dd/MM/yy", {2001, 3, 5}, k5March2001},
        {"d/M/yyyy", {2001, 12, 25}, k25December2001},
        {"M/d/yyyy", {2001, 12, 25}, k25December2001},
        {"yyyy-MM-dd", {2001, 12, 25}, k25December2001},
        {"dd.MM.yyyy", {2000, 1, 1}, k1January2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        scripted.setShortDateForm(c.form);
        scripted.setToday(c.today);
        // Zeroed before every form, so that a correct stamp left by the previous form cannot pass
        // for this one's.
        for (const std::string& path : kPositionFiles) scripted.writeFile(path, Bytes(6, 0));

        run();

        for (const std::string& path : kPositionFiles) EXPECT_EQ(scripted.readFile(path), c.record) << path;
    }
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
}

TEST_F(CashbookDate, ADateTextThatCannotBeReadBackStillStampsTheDayOfTheUpdate) {
    struct Case {
        std::string form;
        CalendarDate today;
        Bytes record;
    };
    const std::vector<Case> cases = {
        // The month as a name: the cleaned text "5/////2001" is no date.
        {"d-MMM-yyyy", {2001, 3, 5}, k5March2001},
        // Two-digit years read back as 1930-1999 from 30 on: not the day of the update.
        {"dd/MM/yy", {2031, 3, 5}, k5March2031},
    };
    // The files are not reset between these cases. The two expected records differ in their first
    // byte, 0x41 against 0x5F, so the first case's stamp cannot satisfy the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        scripted.setShortDateForm(c.form);
        scripted.setToday(c.today);
        run();
        for (const std::string& path : kPositionFiles) EXPECT_EQ(scripted.readFile(path), c.record) << path;
    }
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
}

TEST_F(CashbookDate, OnlyTheFirstSixBytesAreWrittenAndMissingFilesAreCreated) {
    // Thirteen bytes reach past two records, so both a truncated file and a second record written
    // would show in bytes 7 to 13.
    Bytes longer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    scripted.writeFile(kPositionFiles[0], longer);
    scripted.writeFile(kPositionFiles[1], Bytes(6, 0xFF));

    // No day is set in this test: the expected records rely on the scripted platform starting at 5
    // March 2001.
    run();

    Bytes expectedLonger = k5March2001;
    expectedLonger.insert(expectedLonger.end(), longer.begin() + 6, longer.end());
    EXPECT_EQ(scripted.readFile(kPositionFiles[0]), expectedLonger);
    EXPECT_EQ(scripted.readFile(kPositionFiles[1]), k5March2001);
    EXPECT_EQ(scripted.readFile(kPositionFiles[2]), k5March2001);
    EXPECT_EQ(scripted.calls("today"), 3u);  // read anew for each file
    // Each file must be closed before the next is opened, and the (6) is the record length it is
    // opened with.
    std::vector<std::string> expectedFiles;
    for (const std::string& path : kPositionFiles) {
        expectedFiles.push_back("file: open " + path + " (6)");
        expectedFiles.push_back("file: close " + path);
    }
    EXPECT_EQ(scripted.transcriptOf("file"), expectedFiles);
    EXPECT_TRUE(scripted.openFiles().empty());
}

// The failure is always scripted for the middle file. The first is therefore stamped in every
// case, and the third shows whether the run went on after the answer.
TEST_F(CashbookDate, FailuresArePutToTheOperatorStepByStep) {
    struct Case {
        std::string name;
        std::string operation;
        std::vector<Answer> answers;
        std::vector<ErrorNumber> boxes;
        std::vector<bool> stamped;  // per position file
    };
    const std::vector<Case> cases = {
        {"abort", "openRecordFile", {Answer::Abort}, {ErrorNumber::PermissionDenied}, {true, false, false}},
        {"retry", "openRecordFile", {Answer::Retry}, {ErrorNumber::PermissionDenied}, {true, true, true}},
        // Ignored open: the write has no file, the next file is stamped.
        {"ignore", "openRecordFile", {Answer::Ignore, Answer::Ignore},
         {ErrorNumber::PermissionDenied, ErrorNumber::BadFileNameOrNumber}, {true, false, true}},
        {"write", "write", {Answer::Abort}, {ErrorNumber::DiskFull}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A platform of its own for each case, so that no file, queued answer or call count
        // carries over.
        testsupport::ScriptedPlatform local;
        local.makeFolder(kFolder);
        // The first expected box is also the failure injected. It strikes one call only, which is
        // why the retry case ends with all three files stamped.
        local.failOn(c.operation, "PosLivFt", 1, false, platform::Failure(c.boxes.front()));
        std::vector<std::string> boxes;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            local.answer(c.answers[i]);
            boxes.push_back(testsupport::boxLine({platform::describe(c.boxes[i]), "Erro",
                                                  platform::Buttons::AbortRetryIgnore, platform::Icon::Exclamation,
                                                  platform::DefaultButton::Second},
                                                 c.answers[i]));
        }

        renovex::ClsAtualiza(local.platform(), progress, kInstallation).salvaDataLivrosCx();

        EXPECT_EQ(local.transcriptOf("box"), boxes);
        for (std::size_t i = 0; i < kPositionFiles.size(); ++i) {
            // Existence is tested first because an abort can leave later files uncreated; such a
            // file counts as not stamped.
            const bool stamped = local.exists(kPositionFiles[i]) && local.readFile(kPositionFiles[i]) == k5March2001;
            EXPECT_EQ(stamped, c.stamped[i]) << kPositionFiles[i];
        }
        // Holds after an abort too, including the case where the write fails on a file already
        // open.
        EXPECT_TRUE(local.openFiles().empty());
    }
}

}  // namespace
}  // namespace convtest::cashbook
