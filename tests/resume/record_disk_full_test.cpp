// The disk is full for the run record from one of its writes on, and the
// operator answers every box the same way: Anular, Ignorar, or Repetir until
// space comes back. Then space is there and the update is run again. No
// original may be lost on the way, and that last run must end as an
// uninterrupted one.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "resume/update_run.hpp"
#include "support/test_names.hpp"

namespace {

using namespace resumetest;
using platform::ErrorNumber;
using platform::Failure;
using renovex::RunEnd;

// Retries before the disk has room again.
constexpr int kRetriesWhileFull = 2;

struct FullCase {
    int fromWrite;  // the first write of Renovex.log that fails
    Reply reply;
    std::string name;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const FullCase& c, std::ostream* out) {
    *out << c.name;
}

// Every write of the record in an uninterrupted run (a write puts one line,
// or the closing summary's lines together, on the disk) × each reply.
std::vector<FullCase> fullCases() {
    std::vector<FullCase> cases;
    const auto writes = static_cast<int>(reference().count("write", "Renovex.log"));
    for (int k = 1; k <= writes; ++k) {
        for (Reply reply : {Reply::Anular, Reply::Ignorar, Reply::Repetir}) {
            cases.push_back({k, reply, "from_write_" + testsupport::numberName(k) + "_" + replyName(reply)});
        }
    }
    return cases;
}

class DiskFullForTheRecord : public testing::TestWithParam<FullCase> {};

TEST_P(DiskFullForTheRecord, NoOriginalIsLostAndARunWithSpaceEndsAsAnUninterruptedOne) {
    const FullCase& c = GetParam();
    UpdateRun run;
    run.fixture.scripted.failOn("write", "Renovex.log", c.fromWrite, true, Failure(ErrorNumber::DiskFull));
    run.replyToFailures(c.reply, c.reply == Reply::Repetir ? std::optional<int>(kRetriesWhileFull) : std::nullopt);

    const RunEnd end = run.update();
    SCOPED_TRACE("the run with the disk full ended " + endName(end) + " after these boxes:\n" + run.boxesSince(0));
    ASSERT_NE(run.failureBoxes.size(), 0u) << "no box told of the full disk";
    expectEveryOriginalOnTheDisk(run.files());
    expectCompletedOnlyAsUninterrupted(run, end);
    // Every line got written in the end: the run is an uninterrupted one.
    // Without Repetir there is no way past a line that cannot be written,
    // but past the line of its end the run has ended: the summary after it
    // only describes it.
    const bool pastTheEnd = c.fromWrite > static_cast<int>(reference().endOfTheRecord("write"));
    const RunEnd expected = c.reply == Reply::Repetir || pastTheEnd ? RunEnd::Completed : RunEnd::Stopped;
    EXPECT_EQ(end, expected);

    expectAFaultlessRunEndsAsAnUninterruptedOne(run, endOfTheRunAfter(expected));
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, DiskFullForTheRecord, testing::ValuesIn(fullCases()), testsupport::ByName());

}  // namespace
