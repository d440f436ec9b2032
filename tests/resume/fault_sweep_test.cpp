// One operation of the update fails (an I/O error, or a full disk for a
// write) until a box has told it, and the operator answers that box Anular,
// Ignorar or Repetir.
// The fault is always shown: its own box (the failure's text) or the
// record's. Whatever the answer, every original stays on the disk; the run
// ends as the answer says (Anular in the sequence's or the record's box
// stops the update, in a step's box ends that step, so the update ends
// incomplete; Ignorar leaves it incomplete, or stopped at the record, which
// has no way past; Repetir, the fault gone, completes it with the files of
// an uninterrupted run); and a run without the fault afterwards ends as an
// uninterrupted one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/update_files.hpp"
#include "resume/update_run.hpp"
#include "support/test_names.hpp"

namespace {

using namespace resumetest;
using platform::ErrorNumber;
using platform::Failure;
using renovex::RunEnd;

// Whose box shows the fault, which decides what each answer does.
enum class Box {
    Record,    // Repetir or Cancelar: no change goes past a line not written
    Sequence,  // the sequence's own: Anular ends the update
    Step,      // a step's own: Anular ends the step, the update goes on
    OkOnly,    // a failure to be told, answered OK: the step ends
};

struct FaultPoint {
    std::string operation;
    std::string pathContains;
    int occurrence;
    ErrorNumber error;
    std::string name;
    Box box;
};

struct FaultCase {
    FaultPoint point;
    Reply reply;
    std::string name;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

FaultPoint pointAt(const std::string& operation, const std::string& pathContains, std::size_t occurrence,
                   const std::string& name, Box box = Box::Step) {
    const ErrorNumber error = operation == "write" ? ErrorNumber::DiskFull : ErrorNumber::DeviceIoError;
    return {operation, pathContains, static_cast<int>(occurrence), error,
            name + "_" + testsupport::numberName(occurrence), box};
}

// The box of a change of the installation or the machine, by what it is
// and, for a folder sync, by what it puts on the disk: the record's first
// line, the new data files (a part of the sequence), or a step's renames.
Box boxOf(const testsupport::LoggedCall& call, const testsupport::LoggedCall* lastChange) {
    if (call.operation == "save" || call.operation == "fCreateShellLink") return Box::Sequence;
    // The version's box says what was being written and offers Repetir.
    if (call.operation == "setValue") return Box::Step;
    if (call.operation != "syncFolder" || lastChange == nullptr) return Box::Step;
    if (lastChange->operation == "write" && nameOf(lastChange->subjects.front()) == "Renovex.log") return Box::Record;
    if (lastChange->operation == "rename" || lastChange->operation == "copy" || lastChange->operation == "copyFrom") {
        return Box::Step;
    }
    return Box::Sequence;
}

// First, middle and last of the calls.
std::vector<std::size_t> spread(std::size_t total) {
    std::vector<std::size_t> at{1, (total + 1) / 2, total};
    at.erase(std::unique(at.begin(), at.end()), at.end());
    at.erase(std::remove(at.begin(), at.end(), 0u), at.end());
    return at;
}

std::vector<FaultPoint> faultPoints() {
    const Reference& r = reference();
    std::vector<FaultPoint> points;
    // Every change of the installation or the machine, named by its place
    // among its kind and what it touched.
    std::map<std::string, std::size_t> seen;
    const testsupport::LoggedCall* lastChange = nullptr;
    bool recordStarted = false;
    for (const testsupport::LoggedCall& call : r.calls) {
        const std::string& operation = call.operation;
        if (operation != "rename" && operation != "remove" && operation != "copy" && operation != "copyFrom" &&
            operation != "syncFolder" &&
            operation != "truncate" && operation != "setValue" && operation != "save" && operation != "syncShell" &&
            operation != "fCreateShellLink") {
            // Only the record's first line makes its folder sync the
            // record's: later lines describe the changes around them.
            const bool recordLine = operation == "write" && nameOf(call.subjects.front()) == "Renovex.log";
            if ((operation == "write" || operation == "openForOutput") && !(recordLine && recordStarted)) {
                lastChange = &call;
            }
            recordStarted = recordStarted || recordLine;
            continue;
        }
        const std::size_t n = ++seen[operation];
        points.push_back(pointAt(operation, "", n, operation + "_" + caseName(nameOf(call.subjects.front())),
                                 boxOf(call, lastChange)));
        if (operation != "syncFolder") lastChange = &call;
    }
    // Every write and flush of the record.
    for (std::size_t n = 1; n <= r.count("write", "Renovex.log"); ++n) {
        points.push_back(pointAt("write", "Renovex.log", n, "record_write", Box::Record));
    }
    for (std::size_t n = 1; n <= r.count("flush", "Renovex.log"); ++n) {
        points.push_back(pointAt("flush", "Renovex.log", n, "record_flush", Box::Record));
    }
    // The converted settings file: its record read, opened, written, flushed.
    for (const auto& [operation, file] : std::vector<std::pair<std::string, std::string>>{
             {"openRecordFile", "Lumitape.x"}, {"write", "Lumitape.x"}, {"flush", "Lumitape.x"}}) {
        for (std::size_t n = 1; n <= r.count(operation, file); ++n) {
            points.push_back(pointAt(operation, file, n, operation + "_" + caseName(file)));
        }
    }
    points.push_back(pointAt("read", "Lumitape.ini", r.count("read", "Lumitape.ini"), "read_Lumitape_ini"));
    // Spread over the conversions: the first, middle and last record
    // written of each converted file, and a record read of its original.
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        if (file.name == renovex::kSettingsFile.name) continue;  // above
        const std::string converted = file.temporary();
        for (std::size_t n : spread(r.count("write", converted))) {
            points.push_back(pointAt("write", converted, n, "write_" + caseName(converted)));
        }
        const std::string original = file.name;
        points.push_back(pointAt("read", original, (r.count("read", original) + 1) / 2, "read_" + caseName(original)));
    }
    // The memo store, and the new data files.
    // ("\\Memos.lpd": RegMemos.lpd holds "Memos.lpd" too.)
    for (const char* file : {"\\Memos.lpd", "RegMemos.lpd"}) {
        const std::string name = caseName(nameOf(file));
        // A memo that cannot be saved is told in a box of its own, with OK.
        for (std::size_t n : spread(r.count("write", file))) {
            points.push_back(pointAt("write", file, n, "write_" + name, Box::OkOnly));
        }
        points.push_back(pointAt("flush", file, r.count("flush", file), "flush_" + name));
    }
    points.push_back(pointAt("openForOutput", "DadosPrd.lpd", 1, "openForOutput_DadosPrd_lpd"));
    points.push_back(pointAt("write", "PosLivCx.lpd", 1, "write_PosLivCx_lpd"));
    return points;
}

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases;
    for (const FaultPoint& point : faultPoints()) {
        for (Reply reply : {Reply::Anular, Reply::Ignorar, Reply::Repetir}) {
            cases.push_back({point, reply, point.name + "_" + replyName(reply)});
        }
    }
    return cases;
}

// How the run with the fault ends, by the box and the answer: never read
// from the record the run wrote.
RunEnd endAfter(const FaultCase& c) {
    switch (c.point.box) {
    case Box::Record:
        // Past the line of its end the run has ended: the summary after it
        // only describes it.
        if (c.point.operation != "syncFolder" &&
            c.point.occurrence > static_cast<int>(reference().endOfTheRecord(c.point.operation))) {
            return RunEnd::Completed;
        }
        return c.reply == Reply::Repetir ? RunEnd::Completed : RunEnd::Stopped;
    case Box::OkOnly: return RunEnd::Incomplete;
    case Box::Sequence:
    case Box::Step:
        switch (c.reply) {
        case Reply::Repetir: return RunEnd::Completed;
        case Reply::Ignorar: return RunEnd::Incomplete;
        case Reply::Anular: return c.point.box == Box::Sequence ? RunEnd::Stopped : RunEnd::Incomplete;
        }
    }
    return RunEnd::Completed;
}

// What a run without the fault ends with afterwards: the update is done
// once the line of its end reached the record, even when its flush failed.
RunEnd endOfTheNextRun(const FaultCase& c) {
    const bool endLineFlushFailed = c.point.box == Box::Record && c.point.operation == "flush" &&
                                    c.point.occurrence == static_cast<int>(reference().endOfTheRecord("flush"));
    return endLineFlushFailed ? RunEnd::AlreadyUpdated : endOfTheRunAfter(endAfter(c));
}

// What the first failure box must say: the failure's own text, or the
// record's message.
std::string toldInTheBox(const FaultPoint& point) {
    if (point.box == Box::Record) return "Não foi possível gravar o registro da atualização";
    return Failure(point.error).description();
}

// The changes made between the failing call and the first box: none when
// the fault was told where it happened (a fault that stays can be met
// again, by a step that tries another way, but nothing may change before
// the operator is told).
std::string changesBeforeTheBox(const UpdateRun& run, const FaultPoint& point) {
    const auto& calls = run.fixture.scripted.callLog();
    std::size_t seen = 0;
    std::size_t at = 0;
    for (; at < calls.size(); ++at) {
        const auto& call = calls[at];
        const bool matches = call.operation == point.operation &&
                             std::any_of(call.subjects.begin(), call.subjects.end(), [&](const std::string& subject) {
                                 return testsupport::containsIgnoringCase(subject, point.pathContains);
                             });
        if (matches && (seen += call.count) >= static_cast<std::size_t>(point.occurrence)) break;
    }
    std::string changes;
    for (std::size_t next = at + 1; next < run.callsAtFirstBox.value_or(calls.size()); ++next) {
        if (isChange(calls[next])) changes += calls[next].operation + " " + calls[next].subjects.front() + "\n";
    }
    return changes;
}

class OneFault : public testing::TestWithParam<FaultCase> {};

TEST_P(OneFault, IsShownEndsAsAnsweredAndLosesNothing) {
    const FaultCase& c = GetParam();
    const FaultPoint& point = c.point;
    UpdateRun run;
    // The fault stays until a box has told it: a step that tries again
    // another way (a block of records one at a time) meets it there too.
    run.fixture.scripted.failOn(point.operation, point.pathContains, point.occurrence, true, Failure(point.error));
    run.replyToFailures(c.reply);
    run.liftFaultsOnceShown();
    run.fixture.scripted.keepCallLog();

    const RunEnd end = run.update();
    SCOPED_TRACE("the run with the fault ended " + endName(end) + " after these boxes:\n" + run.boxesSince(0));
    const auto calls = run.fixture.scripted.calls(point.operation, point.pathContains);
    ASSERT_GE(calls, static_cast<std::size_t>(point.occurrence))
        << "the run never reached the failing call";
    ASSERT_FALSE(run.failureBoxes.empty()) << "the fault was swallowed: no box";
    EXPECT_NE(run.failureBoxes.front().find(toldInTheBox(point)), std::string::npos)
        << "the first box does not tell the fault: " << run.failureBoxes.front();
    EXPECT_EQ(changesBeforeTheBox(run, point), "") << "the fault was passed over: changes before its box";
    expectEveryOriginalOnTheDisk(run.files());
    EXPECT_EQ(end, endAfter(c)) << run.record();
    expectCompletedOnlyAsUninterrupted(run, end);

    expectAFaultlessRunEndsAsAnUninterruptedOne(run, endOfTheNextRun(c));
}

INSTANTIATE_TEST_SUITE_P(EveryChange, OneFault, testing::ValuesIn(faultCases()), testsupport::ByName());

}  // namespace
