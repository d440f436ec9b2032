// The way back's look at the folder reads no file the plan would not:
// reading whole files costs time, and a running program cannot be read. A
// failure is kept for the plan to judge, never raised.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "planned_update.hpp"
#include "support/test_names.hpp"
#include "wayback/folder_snapshot.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace folder_look_test {

using renovex::RecordedUpdate;
using testsupport::Bytes;
using waybacktest::fingerprintOf;
using waybacktest::Folder;

using waybacktest::kProgramAfter;
using waybacktest::kProgramBefore;
const Bytes kNewData = testsupport::bytesOf("historico");

RecordedUpdate programReplacedAndHistoryMade(const std::function<void(renovex::RecordedWayBack&)>& wayBack) {
    return waybacktest::recordOf([&](RecordedUpdate& recorded) {
        waybacktest::programReplaced(recorded);
        recorded.created = {"HistFita.lpd"};
        wayBack(recorded.wayBack);
    });
}

struct Case {
    std::string name;
    RecordedUpdate recorded;
    Folder folder;
    std::string neverOpened;  // a file the plan does not read
};

// A failing case is named, not dumped.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
    const Folder running{{{"Lumitape110.bin", kProgramBefore}, {"Lumitape.exe", kProgramAfter}, {"HistFita.lpd", kNewData}},
                         {"Lumitape.exe"}};
    return {
        // The plan stops at the program and asks the operator to close it.
        {"files_after_a_running_program",
         programReplacedAndHistoryMade([](renovex::RecordedWayBack&) {}), running, "HistFita.lpd"},
        // Its backup is the original and an earlier way back kept it.
        {"program_kept_by_an_earlier_way_back",
         programReplacedAndHistoryMade([](renovex::RecordedWayBack& way) { way.kept["Lumitape.exe"] = "Lumitape.exe.depois"; }),
         running, "Lumitape.exe"},
        {"program_put_back_by_an_earlier_way_back",
         programReplacedAndHistoryMade([](renovex::RecordedWayBack& way) { way.restored = {"Lumitape.exe"}; }), running,
         "Lumitape110.bin"},
        {"file_removed_by_an_earlier_way_back",
         programReplacedAndHistoryMade([](renovex::RecordedWayBack& way) {
             way.restored = {"Lumitape.exe"};
             way.removed = {"HistFita.lpd"};
         }),
         running, "HistFita.lpd"},
    };
}

class FolderLook : public testing::TestWithParam<Case> {};

TEST_P(FolderLook, OpensNoFileThePlanDoesNotRead) {
    testsupport::ScriptedPlatform scripted;
    waybacktest::placeOn(scripted, GetParam().folder);
    const renovex::FolderSnapshot looked =
        renovex::takeFolderSnapshot(scripted.platform().files, waybacktest::kPlannedInstallation, GetParam().recorded);
    EXPECT_EQ(scripted.calls("openForReading", GetParam().neverOpened), 0u);
    EXPECT_EQ(looked.contents.count(GetParam().neverOpened), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderLook, testing::ValuesIn(cases()), testsupport::ByName());

// What the plan needs is read once, and a file that cannot be read is
// noted with the failure the platform gave.
TEST(FolderLook, KeepsAReadFailureForThePlanToJudge) {
    testsupport::ScriptedPlatform scripted;
    const Folder folder{{{"Lumitape110.bin", kProgramBefore}, {"Lumitape.exe", kProgramAfter}}, {"Lumitape110.bin"}};
    waybacktest::placeOn(scripted, folder);
    const renovex::FolderSnapshot looked = renovex::takeFolderSnapshot(
        scripted.platform().files, waybacktest::kPlannedInstallation,
        programReplacedAndHistoryMade([](renovex::RecordedWayBack&) {}));
    const renovex::ReadFailure denied{platform::ErrorNumber::PermissionDenied, "Permissão negada"};
    EXPECT_EQ(looked.contents.at("Lumitape110.bin"), renovex::Looked<renovex::FileState>(denied));
    EXPECT_EQ(looked.contents.at("HistFita.lpd"), renovex::Looked<renovex::FileState>(renovex::FileState()));
    // The backup could not be read: the plan stops at it, not at the name.
    EXPECT_EQ(looked.contents.count("Lumitape.exe"), 0u);
    EXPECT_EQ(scripted.calls("openForReading", "Lumitape110.bin"), 1u);
}

}  // namespace folder_look_test
