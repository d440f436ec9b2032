// Two cuts in a row: the update is cut short before one of its changes, the
// resumed run is cut short before one of its own, and a third run goes
// through. Every original is on the disk after each cut, and the third run
// ends with the files of an uninterrupted run, the previous program kept
// in Lumitape110.bin.
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "resume/update_run.hpp"
#include "support/failure_script.hpp"
#include "support/test_names.hpp"

namespace {

using namespace resumetest;
using renovex::RunEnd;
using testsupport::SimulatedCrash;

struct TwoCuts {
    int first;   // the change of the first run it is cut before
    int second;  // the change of the resumed run it is cut before
    std::string name;
    // The first run killed, the resumed one cut by a power cut: what the
    // resumed run relies on from the killed one must be made durable first.
    bool secondCutsThePower = false;
    // The first run killed at this folder sync instead of a change: the one
    // just after a conversion's renames, which the system then holds
    // without having put them on the disk.
    int firstAtFolderSync = 0;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const TwoCuts& c, std::ostream* out) {
    *out << c.name;
}

std::string padded(std::size_t number) {
    std::string text = std::to_string(number);
    return std::string(text.size() < 2 ? 2 - text.size() : 0, '0') + text;
}

// The first cut before every change of an uninterrupted run: each record
// write (before the line) and each change the line announces, so every gap
// between a line and its change is met. The second cut before the resumed
// run's first, second, third and fifth change, and the middle of what an
// uninterrupted run still had to do from the first cut on.
std::vector<TwoCuts> twoCuts() {
    std::vector<std::string> changeNames;
    for (const testsupport::LoggedCall& call : reference().calls) {
        if (isChange(call)) changeNames.push_back(call.operation + "_" + caseName(nameOf(call.subjects.front())));
    }
    std::vector<TwoCuts> cases;
    const std::size_t total = changeNames.size();
    for (std::size_t first = 1; first <= total; ++first) {
        const std::size_t left = total - first + 1;  // the cut change done again
        std::set<std::size_t> seconds{1, 2, 3, 5, left / 2};
        for (std::size_t second : seconds) {
            if (second < 1 || second > left) continue;
            cases.push_back({static_cast<int>(first), static_cast<int>(second),
                             "at_" + padded(first) + "_" + changeNames[first - 1] + "_then_" + padded(second)});
        }
        // The power cut just after the resumed run's first steps: the
        // repairs it begins with.
        for (const std::size_t second : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            if (second > left) continue;
            cases.push_back({static_cast<int>(first), static_cast<int>(second),
                             "at_" + padded(first) + "_" + changeNames[first - 1] + "_then_" + padded(second) +
                                 "_power",
                             true});
        }
    }
    // Killed between a conversion's renames and their folder sync, the
    // resumed run finds the renames made and marks the conversion done; a
    // power cut just after that must not take the renames back.
    int syncs = 0;
    std::string lastChange;
    for (const testsupport::LoggedCall& call : reference().calls) {
        if (call.operation == "syncFolder") {
            syncs += static_cast<int>(call.count);
            if (lastChange.rfind("rename_", 0) != 0) continue;
            for (const int second : {1, 2, 3, 4, 5, 6}) {
                cases.push_back({0, second,
                                 "sync_" + padded(static_cast<std::size_t>(syncs)) + "_after_" + lastChange +
                                     "_then_" + padded(static_cast<std::size_t>(second)) + "_power",
                                 true, syncs});
            }
        }
        if (isChange(call)) lastChange = call.operation + "_" + caseName(nameOf(call.subjects.back()));
    }
    return cases;
}

class TwoCutsInARow : public testing::TestWithParam<TwoCuts> {};

TEST_P(TwoCutsInARow, TheThirdRunEndsAsAnUninterruptedOneWithThePreviousProgramKept) {
    const TwoCuts& c = GetParam();
    UpdateRun run;
    run.replyToFailures(Reply::Ignorar);  // none is expected: noted, not fatal
    if (c.secondCutsThePower) {
        run.fixture.scripted.modelPowerCuts(testsupport::UnsyncedData::Lost);
        run.crashCutsThePower = false;
    }
    if (c.firstAtFolderSync > 0) {
        run.fixture.scripted.crashOn("syncFolder", "", c.firstAtFolderSync);
    } else {
        run.fixture.scripted.crashOnAny(changes(), c.first);
    }
    ASSERT_THROW(run.update(), SimulatedCrash) << run.record();
    expectEveryOriginalOnTheDisk(run.files());

    run.crashCutsThePower = true;
    run.fixture.scripted.crashOnAny(changes(), c.second);
    bool cut = false;
    try {
        run.update();
    } catch (const SimulatedCrash&) {
        cut = true;
    }
    SCOPED_TRACE(cut ? "the resumed run was cut" : "the resumed run ended before the second cut");
    expectEveryOriginalOnTheDisk(run.files());
    EXPECT_EQ(run.boxesSince(0), "") << "failure boxes in runs without a fault";

    // Uncut, the resumed run finished the update; cut before one of its
    // changes, it left that change (at the latest its closing line) undone.
    expectAFaultlessRunEndsAsAnUninterruptedOne(run, cut ? RunEnd::Completed : RunEnd::AlreadyUpdated);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, TwoCutsInARow, testing::ValuesIn(twoCuts()), testsupport::ByName());

}  // namespace
