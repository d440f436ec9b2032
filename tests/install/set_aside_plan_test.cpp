// The program replacement's plans: setting a file aside before the update
// writes its name, planned from the two names' states (each line before the
// change it announces, the program's old backup deleted first, the rename
// last), and the removal of the update's own compressed copy.
#include <gtest/gtest.h>

#include "install/program_replacement.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace set_aside_plan_test {

namespace record = renovex::record;
using renovex::FileFingerprint;
using renovex::Proceed;
using renovex::RecordLine;
using renovex::Rename;
using renovex::SetAsidePlan;

const FileFingerprint kProgram{4000, 0x11111111u};
const FileFingerprint kOldBackup{3000, 0x22222222u};

renovex::RecordedUpdate firstRun() {
    return renovex::foldEvents({record::Inicio{"01/02/2026", "C:\\Lumitape", std::nullopt}});
}

SetAsidePlan renamedAfter(std::vector<renovex::PlannedAction> actions, const char* name, const char* backup) {
    SetAsidePlan plan;
    plan.actions = std::move(actions);
    plan.rename = Rename{name, backup};
    return plan;
}

TEST(SetAsidePlan, EachLineComesBeforeTheChangeItAnnounces) {
    struct Case {
        const char* name;
        renovex::SetAsideFileName file;
        renovex::FileState atName;
        renovex::FileState atBackup;
        renovex::RecordedUpdate recorded;
        SetAsidePlan plan;
    };
    renovex::RecordedUpdate aside = firstRun();
    aside.setAside["Lumitape.exe"] = kProgram;
    renovex::RecordedUpdate foundAbsent = firstRun();
    foundAbsent.foundAbsent.insert("DadosMid.lpd");
    SetAsidePlan free;
    free.nameFree = true;
    SetAsidePlan absent = free;
    absent.actions = {RecordLine{record::Ausente{"DadosMid.lpd"}}};
    SetAsidePlan stop;
    stop.stopText = renovex::originalMissingText("Lumitape.exe", "Lumitape110.bin");
    const std::vector<Case> cases = {
        {"the program, its backup name free", renovex::kPreviousProgram, kProgram, std::nullopt, firstRun(),
         renamedAfter({RecordLine{record::Guardando{"Lumitape.exe", "Lumitape110.bin", kProgram}}}, "Lumitape.exe",
                      "Lumitape110.bin")},
        {"the program's old backup goes first", renovex::kPreviousProgram, kProgram, kOldBackup, firstRun(),
         renamedAfter({RecordLine{record::Apagando{"Lumitape110.bin", kOldBackup}},
                       Proceed{renovex::Remove{"Lumitape110.bin"}},
                       RecordLine{record::Guardando{"Lumitape.exe", "Lumitape110.bin", kProgram}}},
                      "Lumitape.exe", "Lumitape110.bin")},
        // Another file's old backup stays: the rename meets it, and the operator decides.
        {"another file's old backup stays in the way", renovex::kShippedMidFile, kProgram, kOldBackup, firstRun(),
         renamedAfter({RecordLine{record::Guardando{"DadosMid.lpd", "DadosMid.ant", kProgram}}}, "DadosMid.lpd",
                      "DadosMid.ant")},
        {"already aside", renovex::kPreviousProgram, std::nullopt, kProgram, aside, free},
        {"nothing there, said once", renovex::kShippedMidFile, std::nullopt, std::nullopt, firstRun(), absent},
        {"nothing there, said before", renovex::kShippedMidFile, std::nullopt, std::nullopt, foundAbsent, free},
        {"the original nowhere", renovex::kPreviousProgram, kOldBackup, std::nullopt, aside, stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::planSetAsideMoves(c.recorded, c.file, c.atName, c.atBackup), c.plan);
    }
}

// Its line names what it deletes; a copy known to be gone is left alone the
// first time, and the second removal runs whatever the look said.
TEST(CompressedCopyRemoval, ItsLineNamesWhatItDeletes) {
    const FileFingerprint copy{120, 0x33333333u};
    const Proceed remove{renovex::Remove{"Lumitape.ex_"}};
    struct Case {
        const char* name;
        bool onlyWhenPresent;
        std::optional<renovex::FileState> seen;
        std::vector<renovex::PlannedAction> actions;
    };
    const std::vector<Case> cases = {
        {"first, there", true, renovex::FileState(copy), {RecordLine{record::Apagando{"Lumitape.ex_", copy}}, remove}},
        {"first, not there", true, renovex::FileState(), {}},
        {"second, there", false, renovex::FileState(copy), {RecordLine{record::Apagando{"Lumitape.ex_", copy}}, remove}},
        {"second, not there", false, renovex::FileState(), {remove}},
        // Not known: recorded as unknown before it goes.
        {"the look failed", true, std::nullopt, {RecordLine{record::Apagando{"Lumitape.ex_", std::nullopt}}, remove}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::planCompressedCopyRemoval(c.onlyWhenPresent, c.seen), c.actions);
    }
}

}  // namespace set_aside_plan_test
