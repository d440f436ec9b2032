// One operation of the update fails once (an I/O error, or a full disk for
// a write), and the operator answers its box Anular, Ignorar or Repetir.
// Whatever the answer, every original stays on the disk; the run ends
// Completed only with the files of an uninterrupted run; Anular never ends
// Completed; and a run without the fault afterwards ends as an
// uninterrupted one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

struct FaultPoint {
    std::string operation;
    std::string pathContains;
    int occurrence;
    ErrorNumber error;
    std::string name;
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
                   const std::string& name) {
    const ErrorNumber error = operation == "write" ? ErrorNumber::DiskFull : ErrorNumber::DeviceIoError;
    return {operation, pathContains, static_cast<int>(occurrence), error,
            name + "_" + testsupport::numberName(occurrence)};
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
    for (const testsupport::LoggedCall& call : r.calls) {
        const std::string& operation = call.operation;
        if (operation != "rename" && operation != "remove" && operation != "copy" && operation != "syncFolder" &&
            operation != "truncate" && operation != "setValue" && operation != "save" && operation != "syncShell" &&
            operation != "fCreateShellLink") {
            continue;
        }
        const std::size_t n = ++seen[operation];
        points.push_back(pointAt(operation, "", n, operation + "_" + caseName(nameOf(call.subjects.front()))));
    }
    // Every write and flush of the record.
    for (std::size_t n = 1; n <= r.count("write", "Renovex.log"); ++n) {
        points.push_back(pointAt("write", "Renovex.log", n, "record_write"));
    }
    for (std::size_t n = 1; n <= r.count("flush", "Renovex.log"); ++n) {
        points.push_back(pointAt("flush", "Renovex.log", n, "record_flush"));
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
    for (const char* stem : {"DadosCli", "DadosDep", "DadosFit", "FitaSelo", "DadosFrn", "DadosLoc", "Caixa"}) {
        const std::string converted = std::string(stem) + ".x";
        for (std::size_t n : spread(r.count("write", converted))) {
            points.push_back(pointAt("write", converted, n, "write_" + caseName(converted)));
        }
        const std::string original = std::string(stem) + ".lpd";
        points.push_back(pointAt("read", original, (r.count("read", original) + 1) / 2, "read_" + caseName(original)));
    }
    // The memo store, and the new data files.
    // ("\\Memos.lpd": RegMemos.lpd holds "Memos.lpd" too.)
    for (const char* file : {"\\Memos.lpd", "RegMemos.lpd"}) {
        const std::string name = caseName(nameOf(file));
        for (std::size_t n : spread(r.count("write", file))) {
            points.push_back(pointAt("write", file, n, "write_" + name));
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

class OneFault : public testing::TestWithParam<FaultCase> {};

TEST_P(OneFault, EveryOriginalStaysAndOnlyTheUninterruptedFilesEndCompleted) {
    const FaultCase& c = GetParam();
    const FaultPoint& point = c.point;
    UpdateRun run;
    run.fixture.scripted.failOn(point.operation, point.pathContains, point.occurrence, false, Failure(point.error));
    run.replyToFailures(c.reply);

    const RunEnd end = run.update();
    SCOPED_TRACE("the run with the fault ended " + endName(end) + " after these boxes:\n" + run.boxesSince(0));
    const auto calls = run.fixture.scripted.calls(point.operation, point.pathContains);
    ASSERT_GE(calls, static_cast<std::size_t>(point.occurrence))
        << "the run never reached the failing call";
    expectEveryOriginalOnTheDisk(run.files());
    expectCompletedOnlyAsUninterrupted(run, end);
    if (run.stoppedBeforeTheEnd) {
        EXPECT_NE(end, RunEnd::Completed) << "stopped, yet ended Completed";
    }

    expectAFaultlessRunEndsAsAnUninterruptedOne(run);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, OneFault, testing::ValuesIn(faultCases()), testsupport::ByName());

}  // namespace
