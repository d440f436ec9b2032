#pragma once
// What the resume suites share: an update of a generated installation on
// the scripted platform, answered as an operator would; the uninterrupted
// run every other run is measured against; and the checks on the folder
// afterwards (every original still on the disk, the files of an
// uninterrupted run).
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/sequence_fixture.hpp"
#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "support/failure_script.hpp"
#include "resume/sweep_installation.hpp"
#include "support/folder_bytes.hpp"

namespace resumetest {

using testsupport::Bytes;
using testsupport::differences;
using testsupport::filesIn;
using testsupport::FolderBytes;

Bytes originalOf(const std::string& name);

// The same, where a converted record's memo number counts by the text it
// leads to: a pass done again after later ones hands out other numbers for
// the same texts. Memos.lpd and RegMemos.lpd are compared through the
// records that point into them and as a whole (memoStoreDifference); every
// other byte counts as it stands.
std::string differencesByMemoText(const FolderBytes& found, const FolderBytes& expected);

// The memo store as a whole: no number held by two records, no text led to
// twice, and nothing no record leads to beyond what a pass done again leaves
// behind. A pass begun again right after it was cut short takes the store
// back to where it began; one done again after later passes had begun
// cannot, and its first attempt's texts stay: at most one memo (entry and
// text) per record of the file. Empty when it holds.
std::string memoStoreDifference(const FolderBytes& found, const FolderBytes& expected);

// Where a converted file's records keep their memo number (4 bytes, little
// endian, 0 for none). A number n is RegMemos.lpd's record n, 8 bytes
// {1-based start in Memos.lpd, length}.
struct MemoField {
    const char* file;
    std::size_t recordLength;
    std::size_t offset;
    std::size_t textWidth;  // of the free text in the old layout: a memo's most bytes
};
const std::vector<MemoField>& memoFields();

// Where an original may stand while the update runs: its name, its backup.
extern const std::vector<std::pair<std::string, std::string>>& kOriginals;
void expectEveryOriginalOnTheDisk(const FolderBytes& files);

// The operator reads each box of a run without failures and answers it; any
// other box throws, naming its text.
platform::Answer asAnOperatorWould(const platform::MessageBox& box);

// How the operator answers a box that reports a failure.
enum class Reply { Anular, Ignorar, Repetir };
const char* replyName(Reply reply);

// The button that gives the reply on a failure's box: Abort, Ignore or Retry
// where the box has all three; on a box without Ignore (Retry and Cancel)
// Anular and Ignorar both mean Cancel; an OK-only box is answered OK. No
// answer (nullopt) for a box that reports no failure.
std::optional<platform::Answer> replyTo(const platform::MessageBox& box, Reply reply);

struct UpdateRun {
    testsupport::SequenceFixture fixture;
    // The failure boxes of every run so far, each with the answer given.
    std::vector<std::string> failureBoxes;
    // How many calls the call log held when the first failure box showed
    // (with keepCallLog()).
    std::optional<std::size_t> callsAtFirstBox;

    // While power cuts are modelled, whether a crash cuts the power (else
    // it is a kill: what is not durable yet stays, for a later cut).
    bool crashCutsThePower = true;

    UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    renovex::RunEnd update();

    // From now on failure boxes get the reply. With spaceAfter, the
    // operator retries that many times while every failure stays, then the
    // failures are lifted (the disk has room again) and the next Retry
    // goes through.
    void replyToFailures(Reply reply, std::optional<int> spaceAfter = std::nullopt);
    // From now on every failure and crash rule is lifted as soon as a
    // failure box shows: a fault that lasts until the operator was told.
    void liftFaultsOnceShown() { liftOnceShown_ = true; }
    // Lifts every failure and crash rule; boxes are answered as in a run
    // without failures, a failure box still being noted (and answered
    // Ignore, Cancel or OK, so that the run ends and shows what it left).
    void withoutFaults();

    FolderBytes files() const;
    std::string record() const;
    std::optional<std::string> version() const;
    // The failure boxes shown since `from` (an earlier size of failureBoxes),
    // one line each, a box repeated in a row counted on its line.
    std::string boxesSince(std::size_t from) const;

private:
    platform::Answer answer(const platform::MessageBox& box, Reply reply, std::optional<int> spaceAfter);
    int retries_ = 0;
    bool liftOnceShown_ = false;
};

// A run that ends Completed has left the files of an uninterrupted run
// (memos by text) and recorded the version.
void expectCompletedOnlyAsUninterrupted(const UpdateRun& run, renovex::RunEnd end);

// Runs the update once more with every fault lifted: it ends as expected
// (Completed, or AlreadyUpdated after a run that completed), with no
// failure box, the files of an uninterrupted run (memos by text), the
// version recorded, the previous program in Lumitape110.bin and no file
// left open.
void expectAFaultlessRunEndsAsAnUninterruptedOne(UpdateRun& run, renovex::RunEnd expected);

// What a run without faults ends with after one that ended so.
renovex::RunEnd endOfTheRunAfter(renovex::RunEnd previous);

// The uninterrupted run of the same installation.
struct Reference {
    FolderBytes files;
    std::string record;
    // Every call of the run in order; count() sums them as calls() would.
    std::vector<testsupport::LoggedCall> calls;
    std::size_t count(std::string_view operation, std::string_view pathContains = {}) const;
    // Which call of the operation on Renovex.log (counted from 1) put the
    // run's end there: the last one before the final box.
    std::size_t endOfTheRecord(std::string_view operation) const;
};
const Reference& reference();

// The calls that change the installation, the machine, or what a later run
// reads: each one a point where a cut leaves a different disk. A folder sync
// is none here: on the scripted platform nothing later can tell whether it
// ran, so a cut before it leaves the disk a cut just after it leaves.
const std::vector<testsupport::CallPattern>& changes();
bool isChange(const testsupport::LoggedCall& call);

// "Renovex.log" from "C:\...\Renovex.log", for names of cases.
std::string nameOf(const std::string& path);
// Letters and digits kept, anything else an underscore: a part of a case name.
std::string caseName(std::string_view text);

std::string endName(renovex::RunEnd end);

}  // namespace resumetest

namespace renovex {
// So that a failed check on a run's end names it.
void PrintTo(RunEnd end, std::ostream* out);
}  // namespace renovex
