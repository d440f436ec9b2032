// Records are converted a block at a time; a failure inside a block must
// still meet the operator at the record where it happened, with the files
// each answer always gave when records were converted one at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "conversion/conversion_pass.hpp"
#include "pass_fixture.hpp"
#include "support/record_fixture.hpp"
#include "support/test_names.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using testsupport::Bytes;
using testsupport::PassFixture;

// Two blocks of 8-byte new records (8,192 a block) and part of a third; the
// failures below hit record 10,000, in the middle of the second block.
constexpr std::int32_t kRecords = 20000;
constexpr std::int32_t kFailing = 10000;

// A block's first record leaves its first field alone, which then keeps
// what the record before put there.
constexpr std::int32_t kBlock = 8192;
bool leavesItsFieldAlone(std::int32_t record) { return record % kBlock == 1; }

// New records of 8 bytes: the old record's 4 bytes, then the number of the
// memo "memo <record number>" it saved.
void copyAndSaveMemo(renovex::fields::ConstBytes oldRecord, renovex::fields::Bytes newRecord,
                     renovex::ConverterContext& context) {
    if (!leavesItsFieldAlone(context.recordNumber)) renovex::fields::copy(oldRecord, 0, newRecord, 0, 4);
    std::int32_t memo = 0;
    std::string text = "memo " + std::to_string(context.recordNumber);
    context.memos.salvaMemo(memo, text);
    renovex::fields::writeInt32(newRecord, 4, memo);
}

renovex::PassDefinition memoPass() {
    return {"Dados", "lpd", 4, 8, "Teste", renovex::PassShape::ManyRecords, 25, copyAndSaveMemo};
}

Bytes oldFile() {
    Bytes bytes(static_cast<std::size_t>(kRecords) * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1021);
    return bytes;
}

// What record by record gives: each record's memo saved and numbered in
// turn, unless the case says otherwise.
struct Expected {
    Bytes records;
    Bytes texts;
    Bytes index;
};

struct RecordOutcome {
    bool written = true;         // else absent from the converted file
    std::int32_t readFrom = 0;   // the old record its bytes come from
    bool memoIndexed = true;     // else the text stays, unnumbered, and the record holds 0
};

Expected recordByRecord(std::int32_t upTo, const std::function<void(std::int32_t, RecordOutcome&)>& adjust) {
    const Bytes old = oldFile();
    Expected e;
    std::int32_t nextMemo = 1;
    Bytes field(4, 0);
    for (std::int32_t n = 1; n <= upTo; ++n) {
        RecordOutcome outcome;
        outcome.readFrom = n;
        adjust(n, outcome);
        const std::string text = "memo " + std::to_string(n);
        const auto start = static_cast<std::int32_t>(e.texts.size()) + 1;
        e.texts.insert(e.texts.end(), text.begin(), text.end());
        std::int32_t memo = 0;
        if (outcome.memoIndexed) {
            Bytes entry(8);
            testsupport::putInt32(entry, 0, start);
            testsupport::putInt32(entry, 4, static_cast<std::int32_t>(text.size()));
            e.index.insert(e.index.end(), entry.begin(), entry.end());
            memo = nextMemo++;
        }
        if (!leavesItsFieldAlone(n)) field = testsupport::recordOf(old, 4, static_cast<std::size_t>(outcome.readFrom));
        Bytes record(8, 0);
        if (outcome.written) {
            testsupport::putBytes(record, 0, field);
            testsupport::putInt32(record, 4, memo);
        }
        // A record never written is a hole of zeros once a later one is written.
        if (outcome.written || n < upTo) e.records.insert(e.records.end(), record.begin(), record.end());
    }
    return e;
}

std::string boxFor(const std::string& text, Answer answer) {
    return testsupport::boxLine({text, "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second},
                                answer);
}

std::string memoBox(const std::string& text) {
    return testsupport::boxLine({text, std::nullopt, Buttons::Ok, Icon::Exclamation, DefaultButton::First}, Answer::Ok);
}

struct BlockCase {
    const char* name;
    const char* operation;
    const char* path;
    ErrorNumber error;
    Answer answer;
    std::string box;
    bool passCompletes;  // the converted file took the data file's place
    std::function<Expected()> expected;
};

class FailureInsideABlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(FailureInsideABlock, MeetsTheOperatorAtItsRecordWithTheFilesOfRecordByRecord) {
    const BlockCase& c = GetParam();
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("Dados.lpd"), oldFile());
    if (c.operation[0] != '\0') {
        // The start's fingerprint reads the data file first, in 64 KiB chunks.
        const bool readsTheData = std::string_view(c.operation) == "read" && std::string_view(c.path) == "Dados.lpd";
        const int fingerprintReads = static_cast<int>((oldFile().size() + 65535) / 65536);
        fixture.scripted.failOn(c.operation, c.path, kFailing + (readsTheData ? fingerprintReads : 0), false,
                                Failure(c.error));
        fixture.scripted.answer(c.answer);
    }
    fixture.run(memoPass());

    if (c.box.empty()) {
        EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty());
    } else {
        EXPECT_EQ(fixture.scripted.transcriptOf("box"), (std::vector<std::string>{c.box}));
    }
    const Expected e = c.expected();
    const std::string converted = c.passCompletes ? "Dados.lpd" : "Dados.x";
    EXPECT_TRUE(fixture.scripted.readFile(fixture.path(converted)) == e.records) << converted;
    EXPECT_EQ(fixture.scripted.exists(fixture.path("Dados.ant")), c.passCompletes);
    if (!c.passCompletes) {
        EXPECT_TRUE(fixture.scripted.readFile(fixture.path("Dados.lpd")) == oldFile());
    }
    EXPECT_TRUE(fixture.scripted.readFile(fixture.path("Memos.lpd")) == e.texts);
    EXPECT_TRUE(fixture.scripted.readFile(fixture.path("RegMemos.lpd")) == e.index);
    EXPECT_TRUE(fixture.scripted.allAnswersUsed());
    // Progress reached every multiple of the interval the pass got to.
    const std::size_t reports = fixture.progress.statuses.size();
    EXPECT_EQ(reports, c.passCompletes ? std::size_t{kRecords / 25 + 2} : std::size_t{(kFailing - 1) / 25 + 1});
}

const auto nothingChanged = [](std::int32_t, RecordOutcome&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureInsideABlock,
    ::testing::Values(
        BlockCase{"no_failure", "", "", ErrorNumber::DiskFull, Answer::Ok, "", true,
                  [] { return recordByRecord(kRecords, nothingChanged); }},
        BlockCase{"write_retried", "write", "Dados.x", ErrorNumber::DiskFull, Answer::Retry,
                  boxFor("Disco cheio", Answer::Retry), true, [] { return recordByRecord(kRecords, nothingChanged); }},
        BlockCase{"write_ignored", "write", "Dados.x", ErrorNumber::DiskFull, Answer::Ignore,
                  boxFor("Disco cheio", Answer::Ignore), true,
                  [] {
                      return recordByRecord(kRecords, [](std::int32_t n, RecordOutcome& o) { o.written = n != kFailing; });
                  }},
        // The record's memo was saved before its write failed.
        BlockCase{"write_aborted", "write", "Dados.x", ErrorNumber::DiskFull, Answer::Abort,
                  boxFor("Disco cheio", Answer::Abort), false,
                  [] {
                      Expected e = recordByRecord(kFailing, nothingChanged);
                      e.records.resize(static_cast<std::size_t>(kFailing - 1) * 8);
                      return e;
                  }},
        // The old record's buffer still holds the record before.
        BlockCase{"read_ignored", "read", "Dados.lpd", ErrorNumber::DeviceIoError, Answer::Ignore,
                  boxFor("Erro de E/S do dispositivo", Answer::Ignore), true,
                  [] {
                      return recordByRecord(kRecords, [](std::int32_t n, RecordOutcome& o) {
                          if (n == kFailing) o.readFrom = n - 1;
                      });
                  }},
        BlockCase{"read_retried", "read", "Dados.lpd", ErrorNumber::DeviceIoError, Answer::Retry,
                  boxFor("Erro de E/S do dispositivo", Answer::Retry), true,
                  [] { return recordByRecord(kRecords, nothingChanged); }},
        // The text is written, its index record is not: the record keeps
        // memo number 0 and the next memo takes the number it would have had.
        BlockCase{"memo_index_write_fails", "write", "RegMemos", ErrorNumber::DiskFull, Answer::Ok,
                  memoBox("Disco cheio"), true,
                  [] {
                      return recordByRecord(kRecords,
                                            [](std::int32_t n, RecordOutcome& o) { o.memoIndexed = n != kFailing; });
                  }}),
    testsupport::ByName{});

}  // namespace
