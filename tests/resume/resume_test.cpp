// An update cut short anywhere (the program "crashes" at a chosen call, with
// what it wrote so far left on the disk) and then run again as an operator
// would: at the cut every original is on the disk, and the run that follows
// ends with the files an uninterrupted run gives. A completed update run
// again changes nothing; an update that ended with parts missing says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "resume/update_run.hpp"
#include "support/failure_script.hpp"
#include "support/test_names.hpp"

namespace {

using namespace resumetest;
using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using renovex::RunEnd;
using testsupport::SimulatedCrash;

// How the program is cut short: killed (everything it handed to the system
// stays), or the power goes (only what it made durable stays; the rest is
// lost, or torn half-way).
enum class Cut { Kill, PowerLost, PowerTorn };

struct CrashPoint {
    std::string operation;
    int occurrence;
    Cut cut;
};

const char* cutName(Cut cut) {
    switch (cut) {
    case Cut::Kill: return "kill";
    case Cut::PowerLost: return "power";
    case Cut::PowerTorn: return "power_torn";
    }
    return "?";
}

std::vector<CrashPoint> crashPoints() {
    std::vector<CrashPoint> points;
    for (Cut cut : {Cut::Kill, Cut::PowerLost, Cut::PowerTorn}) {
        // Every rename, removal, copy and sync: each gap between two renames.
        for (const char* operation : {"rename", "remove", "copy", "copyFrom", "syncFolder", "setValue", "save"}) {
            for (std::size_t n = 1; n <= reference().count(operation); ++n) {
                points.push_back({operation, static_cast<int>(n), cut});
            }
        }
        // Writes, flushes and opens spread over the run: inside the memo store,
        // the conversions, the cash file, the date stamp and the run record.
        for (const char* operation : {"write", "flush", "openRecordFile", "openByteFile", "openForReading"}) {
            const std::size_t total = reference().count(operation);
            for (std::size_t n = 1; n <= total; n += std::max<std::size_t>(1, total / 12)) {
                points.push_back({operation, static_cast<int>(n), cut});
            }
        }
    }
    return points;
}

// Where the n-th call of the operation stands in the uninterrupted run.
std::size_t positionOf(const std::string& operation, int occurrence) {
    int seen = 0;
    const auto& calls = reference().calls;
    for (std::size_t at = 0; at < calls.size(); ++at) {
        if (calls[at].operation == operation && (seen += static_cast<int>(calls[at].count)) >= occurrence) return at;
    }
    throw std::runtime_error("the uninterrupted run has no " + operation + " #" + std::to_string(occurrence));
}

// The call of the operation on the run record that put the run's end there
// in the uninterrupted run: the last before its final box; none when the
// run never did that to its record.
std::optional<std::size_t> endOnTheRecord(const std::string& operation) {
    const auto& calls = reference().calls;
    const auto finalBox = std::find_if(calls.begin(), calls.end(), [](const testsupport::LoggedCall& call) {
        return call.operation == "showMessage" && call.subjects.front().find("Atualização terminada") != std::string::npos;
    });
    for (auto at = static_cast<std::size_t>(finalBox - calls.begin()); at-- > 0;) {
        if (calls[at].operation == operation && nameOf(calls[at].subjects.front()) == "Renovex.log") return at;
    }
    return std::nullopt;
}

// A cut after the run's end reached the record leaves nothing to do: after
// the line was handed over when killed, after it was flushed when the power
// goes. Any other cut leaves an update for the next run to finish.
RunEnd endAfterTheCut(const CrashPoint& point) {
    const std::size_t cutAt = positionOf(point.operation, point.occurrence);  // not done
    const std::optional<std::size_t> endLine = endOnTheRecord(point.cut == Cut::Kill ? "write" : "flush");
    return endLine && cutAt > *endLine ? RunEnd::AlreadyUpdated : RunEnd::Completed;
}

// One case per crash point, each a program of its own, so that no single
// case runs long (under Wine each run of the sequence takes seconds).
class CrashAt : public testing::TestWithParam<CrashPoint> {};

TEST_P(CrashAt, TheNextRunEndsWithTheFilesOfAnUninterruptedRun) {
    const CrashPoint& point = GetParam();
    UpdateRun run;
    if (point.cut != Cut::Kill) {
        run.fixture.scripted.modelPowerCuts(point.cut == Cut::PowerLost ? testsupport::UnsyncedData::Lost
                                                                        : testsupport::UnsyncedData::Torn);
    }
    run.fixture.scripted.crashOn(point.operation, "", point.occurrence);
    ASSERT_THROW(run.update(), SimulatedCrash) << run.record();
    expectEveryOriginalOnTheDisk(run.files());

    EXPECT_EQ(run.update(), endAfterTheCut(point)) << run.record();
    EXPECT_EQ(differences(run.files(), reference().files), "") << run.record();
    EXPECT_EQ(run.version(), "1.2.1");
    EXPECT_TRUE(run.fixture.scripted.openFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CrashAt, testing::ValuesIn(crashPoints()),
                         [](const testing::TestParamInfo<CrashPoint>& point) {
                             return std::string(cutName(point.param.cut)) + "_" + point.param.operation + "_" +
                                    testsupport::numberName(point.param.occurrence);
                         });

TEST(Resume, ASecondRunAfterACompletedUpdateChangesNoFile) {
    for (Answer atTheVersion : {Answer::Yes, Answer::No}) {
        UpdateRun run;
        ASSERT_EQ(run.update(), RunEnd::Completed);
        const FolderBytes updated = run.files();
        const Bytes record = run.fixture.file("Renovex.log");
        run.fixture.scripted.clearTranscript();
        run.fixture.scripted.answer(atTheVersion);
        if (atTheVersion == Answer::Yes) run.fixture.scripted.answer(Answer::Ok);  // the run-once warning
        run.fixture.scripted.answer(Answer::Ok);  // already updated (not reached after No)

        EXPECT_EQ(run.update(), atTheVersion == Answer::Yes ? RunEnd::AlreadyUpdated : RunEnd::NothingDone);
        EXPECT_EQ(run.files(), updated);
        EXPECT_EQ(run.fixture.file("Renovex.log"), record);
        if (atTheVersion == Answer::Yes) {
            EXPECT_EQ(run.fixture.scripted.transcriptOf("box").back(),
                      testsupport::boxLine({"O Lumitape desta pasta já foi atualizado para a versão 1.2.1.\n\n"
                                            "Nenhum arquivo foi alterado.",
                                            "Atualização do Lumitape", Buttons::Ok, Icon::Information,
                                            DefaultButton::First},
                                           Answer::Ok));
        }
        EXPECT_TRUE(run.fixture.scripted.transcriptOf("window").empty());
    }
}

TEST(Resume, ConvertedFilesWithoutARecordAreLeftAlone) {
    UpdateRun run;
    ASSERT_EQ(run.update(), RunEnd::Completed);
    std::filesystem::remove(run.fixture.scripted.hostPath(run.fixture.path("Renovex.log")));
    const FolderBytes updated = run.files();
    run.fixture.scripted.answer(Answer::Yes);  // the installed version
    run.fixture.scripted.answer(Answer::Ok);   // the run-once warning
    run.fixture.scripted.answer(Answer::Ok);   // converted, no record
    EXPECT_EQ(run.update(), RunEnd::NothingDone);
    EXPECT_EQ(run.files(), updated);
    EXPECT_NE(run.fixture.scripted.transcriptOf("box").back().find("não foi encontrado"), std::string::npos);
}

// The end of a run with parts missing: the box, the code, and the next run
// finishing exactly those parts.
struct HonestEndCase {
    const char* name;
    std::function<void(UpdateRun&)> breakIt;
    std::string listed;  // what the end box lists
    bool partsMissing;   // running again can finish the update
    // The next run ends as an uninterrupted one would, but for this pass:
    // redone after later ones, its memos go to the end of the store.
    const char* redone = nullptr;
};

TEST(Resume, AnUpdateWithPartsMissingSaysSoAndTheNextRunFinishesThem) {
    const std::vector<HonestEndCase> cases = {
        {"failed expansion", [](UpdateRun& run) { run.fixture.scripted.onProcess([](const std::string&) { return 1; }); },
         "- o programa não foi substituído\n", true},
        {"failed version stamp",
         [](UpdateRun& run) {
             run.fixture.scripted.failOn("setValue", "", 1, false, Failure(ErrorNumber::PermissionDenied));
             run.fixture.scripted.answer(Answer::Ok);      // the run-once warning
             run.fixture.scripted.answer(Answer::Ignore);  // the version's box
         },
         "- a versão 1.2.1 não foi registrada\n- 1 erro foi ignorado\n", true},
        {"aborted pass",
         [](UpdateRun& run) {
             run.fixture.scripted.failOn("read", "DadosDep", 3, false, Failure(ErrorNumber::DeviceIoError));
             run.fixture.scripted.answer(Answer::Ok);  // the run-once warning
             run.fixture.scripted.answer(Answer::Abort);
         },
         "- DadosDep.lpd não foi convertido por completo\n", true, "DadosDep.lpd"},
        {"ignored errors",
         [](UpdateRun& run) {
             run.fixture.scripted.failOn("write", "DadosFit.x", 2, false, Failure(ErrorNumber::DiskFull));
             run.fixture.scripted.answer(Answer::Ok);  // the run-once warning
             run.fixture.scripted.answer(Answer::Ignore);
         },
         "- DadosFit.lpd não foi convertido por completo\n- 1 erro foi ignorado\n", true, "DadosFit.lpd"},
        {"ignored error outside every part",
         [](UpdateRun& run) {
             run.fixture.scripted.failOn("setCaption", "", 1, false, Failure(ErrorNumber::DeviceIoError));
             run.fixture.scripted.answer(Answer::Ok);  // the run-once warning
             run.fixture.scripted.answer(Answer::Ignore);
         },
         "- 1 erro foi ignorado\n", false},
    };
    for (const HonestEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun run;
        c.breakIt(run);
        // Boxes with OK only (the failures' own, and the end) are answered OK.
        run.fixture.scripted.answerWith([](const platform::MessageBox& box) {
            return box.buttons == Buttons::Ok && box.text.find("Atualização terminada") == std::string::npos
                       ? Answer::Ok
                       : asAnOperatorWould(box);
        });
        EXPECT_EQ(run.update(), RunEnd::Incomplete);
        const std::string advice =
            c.partsMissing ? "Execute o Renovex novamente para completar a atualização." : "Contate o suporte.";
        EXPECT_EQ(run.fixture.scripted.transcriptOf("box").back(),
                  testsupport::boxLine({"A atualização NÃO foi concluída.\n\n" + c.listed +
                                            "\nO registro da atualização está em:\n" +
                                            run.fixture.path("Renovex.log") + "\n\n" + advice,
                                        std::nullopt, Buttons::Ok, Icon::Exclamation, DefaultButton::First},
                                       Answer::Ok));
        if (!c.partsMissing) {
            // Every part is done: running again finds nothing to finish.
            run.fixture.scripted.answerWith(asAnOperatorWould);
            EXPECT_EQ(run.update(), RunEnd::AlreadyUpdated);
            EXPECT_EQ(differences(run.files(), reference().files), "") << run.record();
            continue;
        }

        // The next run offers to finish, and does, to the uninterrupted files.
        run.fixture.scripted.onProcess([&run](const std::string&) {
            run.fixture.scripted.writeFile(run.fixture.path("Lumitape.exe"), run.fixture.newProgram);
            return -1;
        });
        run.fixture.scripted.clearTranscript();
        run.fixture.scripted.answerWith(asAnOperatorWould);
        EXPECT_EQ(run.update(), RunEnd::Completed);
        if (c.redone == nullptr) {
            EXPECT_EQ(differences(run.files(), reference().files), "") << run.record();
        } else {
            const std::string name = c.redone;
            const std::string backup = name.substr(0, name.size() - 3) + "ant";
            EXPECT_EQ(run.fixture.file(backup), originalOf(name));
            EXPECT_EQ(run.fixture.file(name).size(), reference().files.at(name).size());
        }
        const auto boxes = run.fixture.scripted.transcriptOf("box");
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& line) {
            return line.find("Deseja completar as partes que faltam?") != std::string::npos;
        }));
    }
}

}  // namespace
