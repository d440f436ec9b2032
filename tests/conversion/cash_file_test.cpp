/*
 * Runs the cash file conversion against a scripted platform and compares the resulting files byte
 * for byte. Tests build 20-byte old records, script the failures and the operator's answers, call
 * run, and then check the converted file, the backup, the temporary file, the dialogs and the
 * progress. Files, transcript and progress live in the fixture, so tests that loop over cases
 * reset what would carry over from one round to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/cls_atualiza.hpp"
#include "support/record_text.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::cash {
namespace {

using platform::Answer;
using platform::ErrorNumber;

const std::string kFolder = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kFolder};
const std::string kCash = kFolder + "\\Caixa.lpd";
const std::string kTemp = kFolder + "\\Caixa.x";
const std::string kBackup = kFolder + "\\Caixa.ant";

// Single-precision values as their IEEE 754 bytes, little-endian.
const Bytes k1_5 = {0x00, 0x00, 0xC0, 0x3F};
// Read from the last byte back, this is 0x40100000, or 2.25. The next value, 3.75, is the sum of
// the two before it and is what a converted record holds when its amounts are these.
const Bytes k2_25 = {0x00, 0x00, 0x10, 0x40};
const Bytes k3_75 = {0x00, 0x00, 0x70, 0x40};
const Bytes k10 = {0x00, 0x00, 0x20, 0x41};
const Bytes k20 = {0x00, 0x00, 0xA0, 0x41};
// Finite alone, but twice this is 6.0e38, above the largest single of about 3.4e38, so a record
// with it in both amounts overflows.
const Bytes k3e38 = {0x66, 0xB2, 0x61, 0x7F};   // 3.0e38
// The two NaNs show that values C and D are copied as bytes: a NaN is not equal to itself as a
// number, and arithmetic could change its payload or make the signalling one quiet.
const Bytes kQuietNaN = {0x45, 0x23, 0xC1, 0x7F};  // payload 0x412345
const Bytes kSignallingNaN = {0x01, 0x00, 0x80, 0xFF};

// One old record: two 16-bit integers at offsets 0 and 2, then four singles at 4, 8, 12 and 16.
// The second integer has no place in the converted record, so tests give it values such as 99 that
// would show up if it were copied.
struct OldCash {
    std::int32_t integer;
    std::int32_t dropped;
    Bytes a, b, c, d;
};

Bytes oldCashFile(const std::vector<OldCash>& records) {
    Bytes file;
    for (const OldCash& r : records) {
        Bytes record(20);
        putInt16(record, 0, r.integer);
        putInt16(record, 2, r.dropped);
        // Built from a range and not from a C string, because the singles contain zero bytes that
        // would end the text early.
        putText(record, 4, std::string(r.a.begin(), r.a.end()));
        putText(record, 8, std::string(r.b.begin(), r.b.end()));
        putText(record, 12, std::string(r.c.begin(), r.c.end()));
        putText(record, 16, std::string(r.d.begin(), r.d.end()));
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

// A new record is 14 bytes: the integer, then three singles at offsets 2, 6 and 10.
Bytes newCashRecord(std::int32_t integer, const Bytes& at2, const Bytes& at6, const Bytes& at10) {
    Bytes record = int16Bytes(integer);
    for (const Bytes* part : {&at2, &at6, &at10}) record.insert(record.end(), part->begin(), part->end());
    return record;
}

Bytes joined(const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

// Labels and status values go into one list, so a comparison also checks their order among each
// other.
class RecordedProgress : public renovex::ProgressReport {
public:
    void setLabel(const std::string& text) override { events.push_back("label " + text); }
    void updtStatus(float status) override { events.push_back("status " + std::to_string(status)); }
    std::vector<std::string> events;
};

// Narrowed to float first, as the reported value is, so both sides print the same digits: 10.0 /
// 25 becomes "status 0.400000".
std::string status(double fraction) { return "status " + std::to_string(static_cast<float>(fraction)); }

// The transcript line of an error dialog together with the answer given to it, so a match proves
// the text, the buttons and the reply at once.
std::string errorBox(ErrorNumber number, Answer answer) {
    return testsupport::boxLine({platform::describe(number), "Erro", platform::Buttons::AbortRetryIgnore,
                                 platform::Icon::Exclamation, platform::DefaultButton::Second},
                                answer);
}

class CashFile : public ::testing::Test {
protected:
    CashFile() { scripted.makeFolder(kFolder); }

    void run() {
        // A new run record and converter each time: successive runs in one test share the scripted
        // platform and the progress list, nothing else.
        renovex::RunRecord record(scripted.platform());
        renovex::ClsAtualiza(scripted.platform(), progress, kInstallation).atualizaCaixa(record);
    }

    // The cash file converted and the old one kept: no dialog, no file left open.
    void expectReplaced(const Bytes& oldFile, const Bytes& converted) {
        // For a run without an old file, oldFile is empty and the backup is expected to be empty
        // too.
        EXPECT_EQ(scripted.readFile(kCash), converted);
        EXPECT_EQ(scripted.readFile(kBackup), oldFile);
        EXPECT_FALSE(scripted.exists(kTemp));
        EXPECT_TRUE(scripted.openFiles().empty());
    }

    testsupport::ScriptedPlatform scripted;
    RecordedProgress progress;
};

TEST_F(CashFile, RecordOneHasItsOwnRuleAndLaterRecordsAddTheTwoAmounts) {
    // Record 1 loses its integer 7 to 0, and its amounts change places: 2.25 goes to offset 2 and
    // 1.5 to offset 6, followed by C; D is dropped. Records 2 and 3 keep their integers, hold 1.5
    // + 2.25 = 3.75 at offset 2, and then C and D.
    const Bytes old = oldCashFile({
        {7, 99, k1_5, k2_25, k10, k20},
        {8, 98, k1_5, k2_25, kQuietNaN, kSignallingNaN},
        {-3, 97, k2_25, k1_5, k20, k10},
    });
    scripted.writeFile(kCash, old);

    run();

    expectReplaced(old, joined({newCashRecord(0, k2_25, k1_5, k10),
                                newCashRecord(8, k3_75, kQuietNaN, kSignallingNaN),
                                newCashRecord(-3, k3_75, k20, k10)}));
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
}

TEST_F(CashFile, TheRecordCountRoundsHalfToEvenAndRecordOneIsAlwaysWritten) {
    // The count is the length divided by 20: 30 bytes are 1.5 and give 2, 50 are 2.5 and also give
    // 2, 70 are 3.5 and give 4, 129 are 6.45 and give 6. Lengths 0 and 10 round to 0, yet one
    // record is written.
    struct Case {
        std::size_t oldLength;
        std::size_t newRecords;
    };
    // 32,767 records, the most a 16-bit count holds, are all converted.
    for (Case c : {Case{0, 1}, Case{10, 1}, Case{20, 1}, Case{30, 2}, Case{50, 2}, Case{70, 4}, Case{129, 6},
                   Case{20 * 32767, 32767}}) {
        SCOPED_TRACE(c.oldLength);
        scripted.writeFile(kCash, Bytes(c.oldLength, 0));
        run();
        // Zero bytes, read past the end included, convert to zero bytes.
        expectReplaced(Bytes(c.oldLength, 0), Bytes(14 * c.newRecords, 0));
        scripted.writeFile(kBackup, {});
    }
}

TEST_F(CashFile, AMissingCashFileStillGivesOneRecordAndAnEmptyBackup) {
    // No cash file is written first. The one record comes out as 14 zero bytes, and an empty file
    // ends up under the backup's name.
    run();
    expectReplaced({}, Bytes(14, 0));
}

TEST_F(CashFile, AnEarlierBackupIsReplacedAndAStaleTemporaryFileIsEmptiedFirst) {
    const Bytes old = oldCashFile({{1, 2, k1_5, k2_25, k10, k20}});
    scripted.writeFile(kCash, old);
    scripted.writeFile(kBackup, Bytes(40, 0x55));
    // Five new records long, while the run writes one. Were the file not emptied on opening, four
    // records of 0x66 would follow the converted one.
    scripted.writeFile(kTemp, Bytes(70, 0x66));

    run();

    expectReplaced(old, newCashRecord(0, k2_25, k1_5, k10));
    // Both files are closed before any name changes. The earlier backup is deleted to free its
    // name, the cash file moves there, and the converted file then takes the place left open;
    // another order would meet a name still in use.
    EXPECT_EQ(testsupport::withoutByteFiles(scripted.transcriptOf("file")),
              (std::vector<std::string>{"file: open " + kCash + " (20)", "file: open " + kTemp + " (14, emptied)",
                                        "file: close " + kTemp, "file: close " + kCash, "file: delete " + kBackup,
                                        "file: rename " + kCash + " -> " + kBackup,
                                        "file: rename " + kTemp + " -> " + kCash}));
    EXPECT_EQ(scripted.calls("flush", "Caixa.x"), 1u);
}

TEST_F(CashFile, ProgressEveryTenRecordsWithoutAFinalOne) {
    struct Case {
        std::size_t records;
        std::vector<std::string> reports;
    };
    // Reports come at record 10, 20 and so on, as a fraction of the total. With 25 records the
    // last is 20 / 25 = 0.8; with 30 the value 1 appears because record 30 is itself a multiple of
    // ten.
    const std::vector<Case> cases = {
        {1, {"label Atualizando Caixa...", status(0)}},
        {9, {"label Atualizando Caixa...", status(0)}},
        {25, {"label Atualizando Caixa...", status(0), status(10.0 / 25), status(20.0 / 25)}},
        {30, {"label Atualizando Caixa...", status(0), status(10.0 / 30), status(20.0 / 30), status(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // The list outlives the round, so without this the next case would also see the earlier
        // reports.
        progress.events.clear();
        scripted.writeFile(kCash, Bytes(20 * c.records, 0));
        run();
        EXPECT_EQ(progress.events, c.reports);
    }
}

TEST_F(CashFile, AnOverflowingSumIsPutToTheOperator) {
    // Record 2's amounts overflow; record 1 leaves 2.25 at new offset 2.
    const Bytes old = oldCashFile({
        {1, 0, k1_5, k2_25, k10, k20},
        {2, 0, k3e38, k3e38, k20, k10},
        {3, 0, k1_5, k2_25, k10, k20},
    });
    struct Case {
        std::vector<Answer> answers;
    };
    // Retry repeats the same sum, which overflows again, so the second case brings three dialogs
    // before Ignore lets the run go on.
    for (const Case& c : {Case{{Answer::Ignore}}, Case{{Answer::Retry, Answer::Retry, Answer::Ignore}}}) {
        SCOPED_TRACE(c.answers.size());
        scripted.clearTranscript();
        scripted.writeFile(kCash, old);
        // The old file is the same in both rounds. Emptying the backup keeps the first round's
        // copy from satisfying the check of the second.
        scripted.writeFile(kBackup, {});
        std::vector<std::string> boxes;
        for (Answer answer : c.answers) {
            scripted.answer(answer);
            boxes.push_back(errorBox(ErrorNumber::Overflow, answer));
        }

        run();

        EXPECT_EQ(scripted.transcriptOf("box"), boxes);
        // Ignore goes on with the next statement: the sum keeps record 1's
        // value, values C and D are copied.
        expectReplaced(old, joined({newCashRecord(0, k2_25, k1_5, k10), newCashRecord(2, k2_25, k20, k10),
                                    newCashRecord(3, k3_75, k10, k20)}));
        EXPECT_TRUE(scripted.allAnswersUsed());
    }
}

TEST_F(CashFile, TheSumIsRoundedOnceToSinglePrecisionAndOverflowsOnlyFromFiniteAmounts) {
    // The largest single is 2^128 - 2^104, and its neighbours lie 2^104 apart. Adding 2^103 lands
    // halfway to 2^128 and the tie goes up, out of range; adding 2^102 is nearer to the maximum
    // and rounds back to it. In the same way 2^24 + 1 lies between 2^24 and 2^24 + 2 and goes to
    // the even 2^24.
    const Bytes kMax = {0xFF, 0xFF, 0x7F, 0x7F};         // largest single
    const Bytes kMinusMax = {0xFF, 0xFF, 0x7F, 0xFF};
    const Bytes kHalfUlpOfMax = {0x00, 0x00, 0x00, 0x73};  // 2^103: ties to 2^128
    const Bytes kQuarterUlpOfMax = {0x00, 0x00, 0x80, 0x72};  // 2^102
    const Bytes kMinusHalfUlp = {0x00, 0x00, 0x00, 0xF3};
    const Bytes k2Pow24 = {0x00, 0x00, 0x80, 0x4B};
    const Bytes kOne = {0x00, 0x00, 0x80, 0x3F};
    const Bytes kInfinity = {0x00, 0x00, 0x80, 0x7F};
    struct Case {
        const char* name;
        Bytes a, b;
        Bytes sum;  // empty: the sum overflows
    };
    const std::vector<Case> cases = {
        {"max + 2^102 stays max", kMax, kQuarterUlpOfMax, kMax},
        {"max + 2^103 overflows", kMax, kHalfUlpOfMax, {}},
        {"-max - 2^103 overflows", kMinusMax, kMinusHalfUlp, {}},
        {"2^24 + 1 rounds to even", k2Pow24, kOne, k2Pow24},
        // An infinite amount on either side is no overflow.
        {"infinity + 1 is no overflow", kInfinity, kOne, kInfinity},
        {"1 + infinity is no overflow", kOne, kInfinity, kInfinity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.clearTranscript();
        // The amounts under test sit in record 2, because record 1 is converted without a sum.
        const Bytes old = oldCashFile({{1, 0, k1_5, k2_25, k10, k20}, {2, 0, c.a, c.b, k10, k20}});
        scripted.writeFile(kCash, old);
        scripted.writeFile(kBackup, {});
        // An answer is scripted just for the overflowing cases; the dialog count below checks that
        // the others ask nothing.
        if (c.sum.empty()) scripted.answer(Answer::Ignore);

        run();

        const Bytes at2 = c.sum.empty() ? k2_25 : c.sum;  // Ignore keeps record 1's value
        expectReplaced(old, joined({newCashRecord(0, k2_25, k1_5, k10), newCashRecord(2, at2, k10, k20)}));
        EXPECT_EQ(scripted.transcriptOf("box").size(), c.sum.empty() ? 1u : 0u);
    }
}

TEST_F(CashFile, AbortLeavesTheCashFileAsItWasAndClosesEverything) {
    const Bytes old = oldCashFile({
        {1, 0, k1_5, k2_25, k10, k20},
        {2, 0, k3e38, k3e38, k20, k10},
    });
    struct Case {
        std::string operation;
        std::string path;
        ErrorNumber failure;
        Bytes temporaryAfter;  // what Caixa.x keeps
    };
    // The cases stop the run at different stages. Opening and reading fail before a record is
    // written, the overflow leaves record 1 behind, and the failed rename comes when both records
    // are complete.
    const std::vector<Case> cases = {
        {"openRecordFile", "Caixa.x", ErrorNumber::PermissionDenied, {}},
        {"read", "Caixa.lpd", ErrorNumber::DeviceIoError, {}},
        {"", "", ErrorNumber::Overflow, newCashRecord(0, k2_25, k1_5, k10)},  // the sum of record 2
        {"rename", "Caixa.ant", ErrorNumber::PermissionDenied, joined({newCashRecord(0, k2_25, k1_5, k10),
                                                                        newCashRecord(2, k2_25, k20, k10)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // A platform of its own for each case, so a failure set up in one round cannot strike in
        // the next.
        testsupport::ScriptedPlatform local;
        local.makeFolder(kFolder);
        local.writeFile(kCash, old);
        if (!c.operation.empty()) local.failOn(c.operation, c.path, 1, true, platform::Failure(c.failure));
        // Answers are used in order. In the rename case the overflow of record 2 asks first and
        // must be passed with Ignore, so that Abort meets the rename.
        if (c.operation == "rename") local.answer(Answer::Ignore);  // the sum of record 2 first
        local.answer(Answer::Abort);

        renovex::RunRecord record(local.platform());
        renovex::ClsAtualiza(local.platform(), progress, kInstallation).atualizaCaixa(record);

        EXPECT_TRUE(local.allAnswersUsed());
        EXPECT_EQ(local.readFile(kCash), old);
        EXPECT_FALSE(local.exists(kBackup));
        // The temporary file may be missing, but just in the cases that expect nothing in it.
        if (local.exists(kTemp)) {
            EXPECT_EQ(local.readFile(kTemp), c.temporaryAfter);
        } else {
            EXPECT_TRUE(c.temporaryAfter.empty());
        }
        EXPECT_TRUE(local.openFiles().empty());
    }
}

TEST_F(CashFile, ARenameThatFailsOnceIsRetriedAlone) {
    const Bytes old = oldCashFile({{1, 0, k1_5, k2_25, k10, k20}, {2, 0, k1_5, k2_25, k10, k20}});
    scripted.writeFile(kCash, old);
    scripted.failOn("rename", "Caixa.x", 1, false, platform::Failure(ErrorNumber::PermissionDenied));
    scripted.answer(Answer::Retry);

    run();

    expectReplaced(old, joined({newCashRecord(0, k2_25, k1_5, k10), newCashRecord(2, k3_75, k10, k20)}));
    // The converted file's rename is tried twice, the backup's once. Repeating both would look for
    // a cash file that has already moved to the backup's name.
    EXPECT_EQ(scripted.calls("rename", "Caixa.x"), 2u);
    EXPECT_EQ(scripted.calls("rename", "Caixa.ant"), 1u);
}

TEST_F(CashFile, MoreThan32767RecordsConvertNothingAndLeaveTheCashFileInPlace) {
    // One record more than a signed 16-bit count can hold.
    const Bytes old = Bytes(20 * 32768, 0);
    struct Case {
        std::vector<Answer> answers;
        bool temporaryKept;  // only Abort keeps what was written
    };
    for (const Case& c : {Case{{Answer::Ignore}, false}, Case{{Answer::Retry, Answer::Ignore}, false},
                          Case{{Answer::Abort}, true}}) {
        SCOPED_TRACE(c.answers.size());
        scripted.clearTranscript();
        scripted.writeFile(kCash, old);
        // An Abort case would leave its file behind; emptied, it cannot pass for output of this
        // round.
        if (scripted.exists(kTemp)) scripted.writeFile(kTemp, {});
        std::vector<std::string> boxes;
        for (Answer answer : c.answers) {
            scripted.answer(answer);
            boxes.push_back(errorBox(ErrorNumber::Overflow, answer));
        }
        // The call count runs on from round to round, so the difference is taken to get this run's
        // reads.
        const std::size_t readsBefore = scripted.calls("read");

        run();

        EXPECT_EQ(scripted.transcriptOf("box"), boxes);
        // The fingerprint the start records (in 64 KiB chunks), then record 1 only.
        const std::size_t fingerprintReads = (old.size() + 65535) / 65536;
        // The file is 655,360 bytes, exactly 10 chunks, so 11 reads are expected. The number is
        // the same after Retry: asking for the count again does not read record 1 again.
        EXPECT_EQ(scripted.calls("read") - readsBefore, fingerprintReads + 1);
        EXPECT_EQ(scripted.readFile(kCash).size(), old.size());
        EXPECT_FALSE(scripted.exists(kBackup));
        // Ignore ends the run with the temporary file removed. After Abort it stays and holds
        // record 1, 14 zero bytes.
        EXPECT_EQ(scripted.exists(kTemp), c.temporaryKept);
        if (c.temporaryKept) {
            EXPECT_EQ(scripted.readFile(kTemp), Bytes(14, 0));
        }
        EXPECT_TRUE(scripted.openFiles().empty());
    }
}

}  // namespace
}  // namespace convtest::cash
