/*
 * Drives converteArquivo with a small made-up pass to pin down the frame around a record
 * converter. The data file is read at the old record length, converted records go to a temporary
 * .x file, and two renames at the end turn the data file into the .ant backup and the .x file into
 * the data file. The tests follow that path on a scripted platform: record counts, progress
 * values, order of file operations, and what each of the operator's answers leaves on disk. The
 * data file must keep its content until the converted one is complete and flushed.
 */
#include <gtest/gtest.h>

#include "conversion/conversion_pass.hpp"
#include "driver/progress_window.hpp"
#include "pass_fixture.hpp"
#include "support/record_text.hpp"
#include "support/record_fixture.hpp"
#include "support/test_names.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using testsupport::boxLine;
using testsupport::Bytes;
using testsupport::PassFixture;

// New records of 8 bytes: the old record's first 4 bytes and the record number.
void copyAndNumber(renovex::fields::ConstBytes oldRecord, renovex::fields::Bytes newRecord,
                   renovex::ConverterContext& context) {
    // Reads four bytes, so a pass using it needs an old length of at least 4 wherever records are
    // really converted. The one-byte pass below stops at the count and never gets here.
    renovex::fields::copy(oldRecord, 0, newRecord, 0, 4);
    // The number shows in the output which turn of the loop produced a record, even when the
    // copied bytes are the same.
    renovex::fields::writeInt32(newRecord, 4, context.recordNumber);
}

// The temporary and converted records are always 8 bytes long; the tests vary only the old length,
// the progress interval and the shape.
renovex::PassDefinition testPass(std::size_t oldLength, std::int32_t interval = 25,
                                 renovex::PassShape shape = renovex::PassShape::ManyRecords) {
    return {"Dados", "lpd", oldLength, 8, "Teste", shape, interval, copyAndNumber};
}

Bytes numberedBytes(std::size_t size) {
    Bytes bytes(size);
    // The step 7 has no factor in common with 256, so the values repeat only after 256 bytes and
    // neighbouring records differ: 1, 8, 15, 22, then 29 and so on.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Every failure box of a pass has the same title, buttons, icon and default; only the text and the
// answer given vary.
std::string errorBox(const std::string& text, Answer answer) {
    return boxLine({text, "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second}, answer);
}

struct CountCase {
    const char* name;
    std::size_t oldLength;
    std::size_t fileSize;
    std::size_t expectedRecords;
};

class RecordCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RecordCount, RoundsHalfToEvenAndConvertsThatManyRecords) {
    const CountCase& c = GetParam();
    PassFixture fixture;
    const Bytes original = numberedBytes(c.fileSize);
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
    fixture.run(testPass(c.oldLength));

    const Bytes converted = fixture.scripted.readFile(fixture.path("Dados.lpd"));
    // A remainder rounded down is not converted: of 937 bytes the last 187 are missing here and
    // survive only in the backup.
    ASSERT_EQ(converted.size(), c.expectedRecords * 8);
    for (std::size_t n = 1; n <= c.expectedRecords; ++n) {
        Bytes expectedHead(4, 0);  // bytes beyond the end of the file read as zero
        for (std::size_t k = 0; k < 4; ++k) {
            // Records count from 1, so the third record at length 375 starts at byte 750.
            std::size_t at = (n - 1) * c.oldLength + k;
            if (at < original.size()) expectedHead[k] = original[at];
        }
        Bytes record = testsupport::recordOf(converted, 8, n);
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), expectedHead) << "record " << n;
        EXPECT_EQ(testsupport::int32At(record, 4), static_cast<std::int32_t>(n));
    }
    // The backup is the data file renamed, so it must match byte for byte, including a tail that
    // made no record.
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.ant")), original);
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("Dados.x")));
    EXPECT_TRUE(fixture.scripted.openFiles().empty());
    EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty());
}

// 32,767 records, the most a 16-bit record number reaches, are all converted:
// the record loop must stop there rather than wrap. One more is the overflow
// of TooManyRecordsConvertsNothingAndKeepsTheDataFile.
INSTANTIATE_TEST_SUITE_P(Sizes, RecordCount,
                         ::testing::Values(CountCase{"under_two_and_a_half_rounds_to_2", 375, 937, 2},
                                           CountCase{"over_two_and_a_half_rounds_to_3", 375, 938, 3},
                                           CountCase{"one_and_a_half_rounds_to_even_2", 254, 381, 2},
                                           CountCase{"one_half_rounds_to_even_0", 254, 127, 0},
                                           CountCase{"empty_file", 375, 0, 0},
                                           CountCase{"exactly_2_records", 375, 750, 2},
                                           CountCase{"exactly_32767_records", 4, 4 * 32767, 32767}),
                         testsupport::ByName{});

// No box and no special case: opening creates the missing file, so both renames find something to
// move and both results are empty. Progress still runs from 0 to 1.
TEST(ConversionPass, MissingDataFileGivesEmptyFileAndEmptyBackup) {
    PassFixture fixture;
    fixture.run(testPass(375));
    EXPECT_TRUE(fixture.scripted.readFile(fixture.path("Dados.lpd")).empty());
    EXPECT_TRUE(fixture.scripted.readFile(fixture.path("Dados.ant")).empty());
    EXPECT_EQ(fixture.progress.statuses, (std::vector<float>{0, 1}));
}

TEST(ConversionPass, ReportsProgressAtMultiplesOfTheInterval) {
    struct Case {
        std::size_t records;
        std::int32_t interval;
        std::vector<float> expected;
    };
    // With 60 records and an interval of 25, reports come at records 25 and 50, between the 0 at
    // the start and the 1 at the end. With 9 records and an interval of 10 only those two remain.
    // The values are compared exactly, without tolerance.
    for (const Case& c : {Case{60, 25, {0, float(25.0 / 60), float(50.0 / 60), 1}},
                          Case{12, 5, {0, float(5.0 / 12), float(10.0 / 12), 1}}, Case{9, 10, {0, 1}},
                          Case{25, 10, {0, float(10.0 / 25), float(20.0 / 25), 1}}, Case{4, 5, {0, 1}}}) {
        PassFixture fixture;
        fixture.scripted.writeFile(fixture.path("Dados.lpd"), numberedBytes(c.records * 4));
        fixture.run(testPass(4, c.interval));
        EXPECT_EQ(fixture.progress.statuses, c.expected) << c.records << " records";
        EXPECT_EQ(fixture.progress.labels, (std::vector<std::string>{"Teste"}));
    }
}

// After Ignore the renames must be skipped along with the conversion. Otherwise an empty result
// would take the data file's name although no record was converted.
TEST(ConversionPass, TooManyRecordsConvertsNothingAndKeepsTheDataFile) {
    for (Answer answer : {Answer::Ignore, Answer::Abort}) {
        PassFixture fixture;
        const Bytes original = numberedBytes(32768);  // 32,768 one-byte records
        fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
        fixture.scripted.answer(answer);
        renovex::PassDefinition pass = testPass(1);
        fixture.run(pass);
        // A single box, so ignoring the overflow leads to no second failure further on.
        EXPECT_EQ(fixture.scripted.transcriptOf("box"), (std::vector<std::string>{errorBox("Estouro", answer)}));
        EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")), original);
        EXPECT_FALSE(fixture.scripted.exists(fixture.path("Dados.ant")));
        // Ignore leaves no temporary file; Abort leaves it as written (empty).
        EXPECT_EQ(fixture.scripted.exists(fixture.path("Dados.x")), answer == Answer::Abort);
        EXPECT_TRUE(fixture.scripted.openFiles().empty());
    }
}

// Two converted records fill 16 bytes. If the file were only overwritten, the other 784 old bytes
// would stay behind them and end up in the data file.
TEST(ConversionPass, LeftoverTemporaryFileIsEmptiedBeforeWriting) {
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), numberedBytes(8));
    fixture.scripted.writeFile(fixture.path("Dados.x"), Bytes(800, 0xEE));
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")).size(), 16u);
}

TEST(ConversionPass, EarlierBackupIsReplaced) {
    PassFixture fixture;
    const Bytes original = numberedBytes(12);
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
    fixture.scripted.writeFile(fixture.path("Dados.ant"), Bytes(3, 9));
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.ant")), original);
    // The order protects the data. Both files are closed before they are renamed, the memo entries
    // the new records point to are stored first, and the old backup goes only when the converted
    // file is finished. Until the last rename, the original stays available as Dados.lpd or
    // Dados.ant.
    EXPECT_EQ(testsupport::withoutByteFiles(fixture.scripted.transcriptOf("file")),
              (std::vector<std::string>{"file: open C:\\Loja\\Dados.lpd (4)", "file: open C:\\Loja\\Dados.x (8, emptied)",
                                        "file: close C:\\Loja\\Dados.x", "file: close C:\\Loja\\Dados.lpd",
                                        // the memo store on the disk before the renames
                                        "file: open C:\\Loja\\RegMemos.lpd (8)", "file: close C:\\Loja\\RegMemos.lpd",
                                        "file: delete C:\\Loja\\Dados.ant",
                                        "file: rename C:\\Loja\\Dados.lpd -> C:\\Loja\\Dados.ant",
                                        "file: rename C:\\Loja\\Dados.x -> C:\\Loja\\Dados.lpd"}));
}

// The failure hits the second rename, when the data file is already called Dados.ant. Starting
// again from the first rename would look for a Dados.lpd that is no longer there.
TEST(ConversionPass, RetryRepeatsOnlyTheFailedRename) {
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), numberedBytes(8));
    fixture.scripted.failOn("rename", "Dados.x", 1, false, Failure(ErrorNumber::PermissionDenied));
    fixture.scripted.answer(Answer::Retry);
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{errorBox("Permissão negada", Answer::Retry)}));
    EXPECT_EQ(fixture.scripted.calls("rename", "Dados.lpd -> "), 0u);
    // One call for the rename that worked, two for the one that failed and was repeated.
    EXPECT_EQ(fixture.scripted.calls("rename", "Dados.ant"), 1u);
    EXPECT_EQ(fixture.scripted.calls("rename", "Dados.x"), 2u);
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")).size(), 16u);
}

// The third read fetches record 2, so the abort comes with one record written. The temporary file
// stays with its 8 bytes, no rename happens, and the closing progress value of 1 is never
// reported.
TEST(ConversionPass, AbortLeavesDataFileUntouchedAndClosesBothFiles) {
    PassFixture fixture;
    const Bytes original = numberedBytes(12);
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
    // The first read is the fingerprint the start records; the second, record 1.
    fixture.scripted.failOn("read", "Dados.lpd", 3, false, Failure(ErrorNumber::DeviceIoError));
    fixture.scripted.answer(Answer::Abort);
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")), original);
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("Dados.ant")));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.x")).size(), 8u);  // record 1 as written
    EXPECT_TRUE(fixture.scripted.openFiles().empty());
    EXPECT_EQ(fixture.progress.statuses, (std::vector<float>{0}));
}

// Ignoring the failed read of record 2 does not skip the record. The old buffer still holds record
// 1, which is converted a second time under number 2, and the file keeps its full three records.
TEST(ConversionPass, IgnoredReadConvertsWhatTheBufferStillHolds) {
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), numberedBytes(12));
    // The first read is the fingerprint the start records; the second, record 1.
    fixture.scripted.failOn("read", "Dados.lpd", 3, false, Failure(ErrorNumber::DeviceIoError));
    fixture.scripted.answer(Answer::Ignore);
    fixture.run(testPass(4));
    const Bytes converted = fixture.scripted.readFile(fixture.path("Dados.lpd"));
    ASSERT_EQ(converted.size(), 24u);
    // Bytes 8 to 11 are the head of record 2 and repeat bytes 0 to 3 of record 1; its number
    // follows at 12.
    EXPECT_EQ(Bytes(converted.begin() + 8, converted.begin() + 12), Bytes(converted.begin(), converted.begin() + 4));
    EXPECT_EQ(testsupport::int32At(converted, 12), 2);
}

// Data still waiting to be written can fail to reach the disk after every record write seemed to
// succeed. The flush therefore has to work before the first rename, and giving up there leaves the
// original under its own name.
TEST(ConversionPass, UnflushedConvertedFileNeverTakesTheDataFilesName) {
    PassFixture fixture;
    const Bytes original = numberedBytes(12);
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
    fixture.scripted.failOn("flush", "Dados.x", 1, true, Failure(ErrorNumber::DiskFull));
    fixture.scripted.answer(Answer::Abort);
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.transcriptOf("box"), (std::vector<std::string>{errorBox("Disco cheio", Answer::Abort)}));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")), original);
    EXPECT_EQ(fixture.scripted.calls("rename"), 0u);
}

// The single-record shape converts one record whatever the file size: three old records give 8
// bytes. Its interval is 0, and the only reports are one at the start and one after both renames.
TEST(ConversionPass, SingleRecordPassReportsOneAfterTheRenames) {
    PassFixture fixture;
    const Bytes original = numberedBytes(12);  // three old records
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), original);
    // A real progress window replaces the recording one of the fixture, so that its bar and
    // percent lines land in the same transcript as the file operations and their order can be
    // compared. The services are put together by hand for that reason.
    renovex::ProgressWindow window(fixture.scripted.platform().windows);
    window.show();
    renovex::PassServices services{fixture.scripted.platform(), window, fixture.cleaner, fixture.memos,
                                   fixture.record};
    // Drops what showing the window wrote, so that the order below begins with the pass itself.
    fixture.scripted.clearTranscript();
    renovex::converteArquivo(services, PassFixture::kInstallation, testPass(4, 0, renovex::PassShape::SingleRecord),
                             fixture.buffers);
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")).size(), 8u);
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.ant")), original);
    std::vector<std::string> order;
    for (const std::string& line : fixture.scripted.transcript()) {
        if (line.starts_with("bar:") || line.starts_with("percent:") || line.starts_with("file: rename") ||
            line.starts_with("label:")) {
            order.push_back(line);
        }
    }
    // The window opened showing 0%: the first report moves only the bar.
    EXPECT_EQ(order, (std::vector<std::string>{"label: Teste", "bar: 0",
                                               "file: rename C:\\Loja\\Dados.lpd -> C:\\Loja\\Dados.ant",
                                               "file: rename C:\\Loja\\Dados.x -> C:\\Loja\\Dados.lpd",
                                               "bar: 2865", "percent: 100%"}));
}

// Ignoring a failed open does not end the pass. It goes on to count the records, which needs the
// open file, and that raises the second failure.
TEST(ConversionPass, FailedOpenIgnoredIsTreatedAsABadFileNumber) {
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), numberedBytes(8));
    fixture.scripted.failOn("openRecordFile", "Dados.lpd", 1, false, Failure(ErrorNumber::PermissionDenied));
    // Answers are used up in the order they are queued, so the first goes to the open and the
    // second to the count.
    fixture.scripted.answer(Answer::Ignore);  // the open
    fixture.scripted.answer(Answer::Abort);   // the count on a file that never opened
    fixture.run(testPass(4));
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{errorBox("Permissão negada", Answer::Ignore),
                                        errorBox("Nome ou número de arquivo incorreto", Answer::Abort)}));
    // The second answer ends the pass before any rename, so the data file is as it was.
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Dados.lpd")), numberedBytes(8));
}

}  // namespace
