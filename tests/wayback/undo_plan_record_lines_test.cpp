// Which of each change's lines the record holds by the time the way back
// comes to it, as the plan tells: an earlier run's lines, or those a change
// before it in the same run writes. A line on the record is not written
// twice; one that is not is written before its change.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "planned_update.hpp"
#include "support/test_names.hpp"
#include "wayback/undo_plan.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_plan_record_lines_test {

using renovex::RecordedUpdate;
using testsupport::Bytes;
using waybacktest::fingerprintOf;
using waybacktest::Folder;

using waybacktest::clientsConverted;
using waybacktest::kChangedSince;
using waybacktest::kConverted;
using waybacktest::kOriginal;
using waybacktest::kSomething;
using waybacktest::kStoreMade;
using waybacktest::recordOf;
using waybacktest::storeFileFromNothing;

// "restore DadosCli.lpd: restoring on record, kept not", one per change in the plan's order.
std::vector<std::string> linesOnRecord(const renovex::UndoPlan& plan) {
    const auto onRecord = [](bool on) { return on ? std::string(" on record") : std::string(" not"); };
    std::vector<std::string> lines;
    for (const renovex::FileRestore& restore : plan.restores) {
        lines.push_back("restore " + restore.name + ": restoring" + onRecord(restore.restoringOnRecord) + ", kept" +
                        onRecord(restore.keptOnRecord));
    }
    for (const renovex::FileRemoval& removal : plan.removals) {
        lines.push_back("removal " + removal.name + ": kept" + onRecord(removal.keptOnRecord));
    }
    return lines;
}

struct Case {
    std::string name;
    RecordedUpdate recorded;
    Folder folder;
    std::vector<std::string> lines;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
    return {
        {"nothing_on_the_record", recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kConverted}}},
         {"restore DadosCli.lpd: restoring not, kept not"}},
        {"cut_after_the_restoring_line",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             recorded.wayBack.started = true;
             recorded.wayBack.restoring = {"DadosCli.lpd"};
         }),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}}},
         {"restore DadosCli.lpd: restoring on record, kept not"}},
        {"cut_after_the_kept_line",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             recorded.wayBack.started = true;
             recorded.wayBack.restoring = {"DadosCli.lpd"};
             recorded.wayBack.kept["DadosCli.lpd"] = "DadosCli.lpd.depois";
         }),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}}},
         {"restore DadosCli.lpd: restoring on record, kept on record"}},
        {"file_kept_by_an_earlier_run",
         recordOf([](RecordedUpdate& recorded) {
             storeFileFromNothing(recorded);
             recorded.wayBack.started = true;
             recorded.wayBack.kept["DadosLoc.lpd"] = "DadosLoc.lpd.depois";
         }),
         {{{"DadosLoc.lpd", kSomething}, {"DadosLoc.ant", {}}}},
         {"removal DadosLoc.lpd: kept on record", "removal DadosLoc.ant: kept not", "removal DadosLoc.x: kept not"}},
        // A record that names the converted file as made by the update too:
        // the restore before the removal has written the line that keeps it.
        {"kept_line_written_by_a_change_before_it",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             recorded.created = {"DadosCli.lpd"};
         }),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}}},
         {"restore DadosCli.lpd: restoring not, kept not", "removal DadosCli.lpd: kept on record"}},
    };
}

class LinesOnRecord : public testing::TestWithParam<Case> {};

TEST_P(LinesOnRecord, AreToldByThePlan) {
    const renovex::WayBackPlan planned =
        renovex::planWayBack(waybacktest::completeSnapshotOf(GetParam().folder), GetParam().recorded);
    ASSERT_TRUE(std::holds_alternative<renovex::UndoPlan>(planned));
    EXPECT_EQ(linesOnRecord(std::get<renovex::UndoPlan>(planned)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Plans, LinesOnRecord, testing::ValuesIn(cases()), testsupport::ByName());

}  // namespace undo_plan_record_lines_test
