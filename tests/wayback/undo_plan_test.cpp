// The way back's plan, case by case, from the record and what the folder
// holds: where the original is, what the store wrote since, a name a kept
// file would take, files that cannot be read, a file the installation never
// had, the memo store, a second way back finishing the first. Each case is
// planned from a complete snapshot made here, and again from the way back's
// own look at the same files on the scripted platform: both give its plan.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>

#include "planned_update.hpp"
#include "support/test_names.hpp"
#include "wayback/undo_plan.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_plan_table_test {

using renovex::FileRemoval;
using renovex::FileRestore;
using renovex::PlanRetry;
using renovex::RecordedUpdate;
using renovex::UndoPlan;
using renovex::UndoProblem;
using renovex::UndoProblemKind;
using renovex::WayBackPlan;
using testsupport::Bytes;
using waybacktest::fingerprintOf;
using waybacktest::Folder;

using waybacktest::clientsConverted;
using waybacktest::kChangedSince;
using waybacktest::kConverted;
using waybacktest::kOriginal;
using waybacktest::kOtherBackup;
using waybacktest::kProgramAfter;
using waybacktest::kProgramBefore;
using waybacktest::kSomething;
using waybacktest::kStoreMade;
using waybacktest::programReplaced;
using waybacktest::recordOf;
using waybacktest::storeFileFromNothing;

// Assigns the created list instead of adding to it, so it replaces one a caller set before. It has
// the signature recordOf takes: one case passes it directly, others call it after
// clientsConverted.
void memoStoreMade(RecordedUpdate& recorded) {
    recorded.created = {"Memos.lpd", "RegMemos.lpd"};
}

// Builds the expected restore of DadosCli.lpd from DadosCli.ant. The on-record flags come last in
// FileRestore and are left out here, so they keep their defaults; a case that expects one set must
// change the result afterwards.
FileRestore clientsRestore(std::optional<std::string> keepAs = std::nullopt, bool backupInPlace = false) {
    return {"DadosCli.lpd", "DadosCli.ant", backupInPlace, {"DadosCli.x"}, fingerprintOf(kOriginal), std::move(keepAs)};
}

// Starts from an empty plan and lets the case fill in just what it expects. A list the case leaves
// alone is expected empty, so a surplus problem or removal fails the comparison too.
UndoPlan planOf(const std::function<void(UndoPlan&)>& fill) {
    UndoPlan plan;
    fill(plan);
    return plan;
}

// DadosCli.lpd left in the new layout, and the memo store with it.
void clientsStillConverted(UndoPlan& plan) {
    plan.stillConverted = {"DadosCli.lpd"};
    // Expected even where the folder holds no Memos.lpd: it is the file left converted that calls
    // for this entry, not the presence of the store.
    plan.memoStoreKeptFor = {"DadosCli.lpd"};
}

// Both the snapshot made by hand and the scripted platform must report exactly this text for an
// unreadable file, since both plans are compared with the same expectation.
const std::string kDenied = "Permissão negada";

struct Case {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores, as GoogleTest requires.
    std::string name;
    RecordedUpdate recorded;
    // Up to three groups: the files with their contents, then the names whose reading fails, then
    // the names whose very presence cannot be told.
    Folder folder;
    // Holds either a plan to carry out or a PlanRetry, when something could not be read and the
    // planning has to wait.
    WayBackPlan planned;
};

// A failing case is named, not dumped.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Writes the plan actually made as text for the failure message. The fingerprints and the
// on-record flags are not printed, so when the text looks as expected the difference may lie in
// one of those.
std::string describe(const WayBackPlan& planned) {
    std::ostringstream text;
    if (const PlanRetry* retry = std::get_if<PlanRetry>(&planned)) {
        // The reason is printed as its number, to be read against the order of the enum's
        // declaration.
        text << "retry " << static_cast<int>(retry->reason) << " " << retry->name << " (" << retry->failure.description
             << ")";
        // Returning here matters: std::get below throws std::bad_variant_access when the variant
        // holds a PlanRetry.
        return text.str();
    }
    const UndoPlan& plan = std::get<UndoPlan>(planned);
    for (const FileRestore& restore : plan.restores) {
        // With a changed file, for example: "restore DadosCli.lpd <- DadosCli.ant keep as
        // DadosCli.lpd.depois". The optional parts are left out when they do not apply.
        text << "restore " << restore.name << " <- " << restore.backup << (restore.backupInPlace ? " in place" : "")
             << (restore.keepAs ? " keep as " + *restore.keepAs : "") << "\n";
    }
    for (const FileRemoval& removal : plan.removals) {
        text << "remove " << removal.name << (removal.keepAs ? " keep as " + *removal.keepAs : "")
             << (removal.absentBefore ? " absent before" : "") << "\n";
    }
    for (const std::string& name : plan.stillConverted) text << "still converted " << name << "\n";
    for (const std::string& name : plan.memoStoreKeptFor) text << "memo store kept for " << name << "\n";
    for (const UndoProblem& problem : plan.problems) {
        text << "problem " << problem.name << " " << static_cast<int>(problem.kind) << " " << problem.failure << "\n";
    }
    return text.str();
}

// Neighbouring cases often differ in a single fact, a file's contents or one line of the record,
// so that the change in the expected plan can be put down to that fact.
std::vector<Case> cases() {
    return {
        {"original_at_the_backup_and_the_updates_file_under_the_name",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kConverted}}},
         planOf([](UndoPlan& plan) { plan.restores = {clientsRestore()}; })},
        {"original_at_the_backup_and_nothing_under_the_name",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}}},
         planOf([](UndoPlan& plan) { plan.restores = {clientsRestore()}; })},
        {"store_wrote_into_the_converted_file_since",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}}},
         planOf([](UndoPlan& plan) { plan.restores = {clientsRestore("DadosCli.lpd.depois")}; })},
        {"kept_name_taken",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}, {"DadosCli.lpd.depois", kSomething}}},
         planOf([](UndoPlan& plan) {
             // The restore stays in the plan with the name it wanted, and the problem stands
             // beside it; a taken name does not empty the other lists.
             plan.restores = {clientsRestore("DadosCli.lpd.depois")};
             // The problem names the file in the way, not the file being restored.
             plan.problems = {{"DadosCli.lpd.depois", UndoProblemKind::KeptNameTaken, {}}};
         })},
        {"whether_the_kept_name_is_taken_cannot_be_told",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}}, {}, {"DadosCli.lpd.depois"}},
         PlanRetry{PlanRetry::Reason::KeptNameUnknown, "DadosCli.lpd.depois", {platform::ErrorNumber::PermissionDenied, kDenied}}},
        {"original_under_its_name_never_moved",
         recordOf(clientsConverted),
         {{{"DadosCli.lpd", kOriginal}, {"DadosCli.x", kConverted}}},
         planOf([](UndoPlan& plan) { plan.removals = {{"DadosCli.x", std::nullopt, false}}; })},
        // The backup is the original, so the name is read only to be kept.
        {"original_under_both_names",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kOriginal}}},
         planOf([](UndoPlan& plan) { plan.restores = {clientsRestore("DadosCli.lpd.depois")}; })},
        {"original_nowhere_backup_missing",
         recordOf(clientsConverted),
         {{{"DadosCli.lpd", kConverted}}},
         planOf([](UndoPlan& plan) {
             // The problem names the backup, where the original should have been, and no restore
             // is planned.
             plan.problems = {{"DadosCli.ant", UndoProblemKind::Missing, {}}};
             clientsStillConverted(plan);
         })},
        {"original_nowhere_backup_damaged",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOtherBackup}, {"DadosCli.lpd", kConverted}}},
         planOf([](UndoPlan& plan) {
             // The backup exists, but its contents do not match the recorded fingerprint, so it
             // must not be put back.
             plan.problems = {{"DadosCli.ant", UndoProblemKind::Damaged, {}}};
             clientsStillConverted(plan);
         })},
        {"backup_back_under_its_name_and_changed_since",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             // This line tells that the backup may already have been moved back. The problem is
             // therefore Damaged under DadosCli.lpd, where the case without it blames a missing
             // DadosCli.ant.
             recorded.wayBack.restoring = {"DadosCli.lpd"};
         }),
         {{{"DadosCli.lpd", kChangedSince}}},
         planOf([](UndoPlan& plan) {
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::Damaged, {}}};
             clientsStillConverted(plan);
         })},
        {"unreadable_backup",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kConverted}}, {"DadosCli.ant"}},
         planOf([](UndoPlan& plan) {
             // A backup that cannot be read is a problem in the plan, with the read's own text,
             // and not a retry.
             plan.problems = {{"DadosCli.ant", UndoProblemKind::Unreadable, kDenied}};
             clientsStillConverted(plan);
         })},
        {"unreadable_name_beside_a_damaged_backup",
         recordOf(clientsConverted),
         {{{"DadosCli.ant", kOtherBackup}, {"DadosCli.lpd", kConverted}}, {"DadosCli.lpd"}},
         planOf([](UndoPlan& plan) {
             // The backup is not the original, and whether the name holds it cannot be told. The
             // problem falls on the unreadable name, not on the damaged backup as when the name
             // could be read.
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::Unreadable, kDenied}};
             clientsStillConverted(plan);
         })},
        {"unreadable_name_beside_the_original_is_a_running_program",
         recordOf(programReplaced),
         {{{"Lumitape110.bin", kProgramBefore}, {"Lumitape.exe", kProgramAfter}}, {"Lumitape.exe"}},
         PlanRetry{PlanRetry::Reason::NameUnreadable, "Lumitape.exe", {platform::ErrorNumber::PermissionDenied, kDenied}}},
        {"program_kept_by_an_earlier_way_back_is_not_read",
         recordOf([](RecordedUpdate& recorded) {
             programReplaced(recorded);
             recorded.wayBack.started = true;
             // The folder is the same as in the case before, which ends in a retry. With this line
             // on the record the program need not be read, and the restore is planned.
             recorded.wayBack.kept["Lumitape.exe"] = "Lumitape.exe.depois";
         }),
         {{{"Lumitape110.bin", kProgramBefore}, {"Lumitape.exe", kProgramAfter}}, {"Lumitape.exe"}},
         planOf([](UndoPlan& plan) {
             // The earlier way back's line that keeps it is on the record.
             plan.restores = {{"Lumitape.exe", "Lumitape110.bin", false, {}, fingerprintOf(kProgramBefore),
                               "Lumitape.exe.depois", false, true}};
         })},
        {"file_the_installation_never_had",
         recordOf(storeFileFromNothing),
         {{{"DadosLoc.lpd", kStoreMade}, {"DadosLoc.ant", {}}}},
         planOf([](UndoPlan& plan) {
             // One recorded file gives three removals, and just the first is marked absent before.
             // DadosLoc.x is planned although the folder does not hold it.
             plan.removals = {{"DadosLoc.lpd", std::nullopt, true}, {"DadosLoc.ant", std::nullopt, false},
                              {"DadosLoc.x", std::nullopt, false}};
         })},
        {"file_the_installation_never_had_written_into_since",
         recordOf(storeFileFromNothing),
         {{{"DadosLoc.lpd", kSomething}, {"DadosLoc.ant", {}}}},
         planOf([](UndoPlan& plan) {
             // The contents are no longer what the update left, so the file is to be kept under a
             // new name; its two companions are removed without keeping.
             plan.removals = {{"DadosLoc.lpd", "DadosLoc.lpd.depois", true}, {"DadosLoc.ant", std::nullopt, false},
                              {"DadosLoc.x", std::nullopt, false}};
         })},
        {"memo_store_removed_with_the_converted_file",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             memoStoreMade(recorded);
         }),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kConverted}, {"Memos.lpd", kSomething},
           {"RegMemos.lpd", kSomething}}},
         planOf([](UndoPlan& plan) {
             plan.restores = {clientsRestore()};
             // The memo files go without being kept, whatever they hold: no file that stays behind
             // points into them.
             plan.removals = {{"Memos.lpd", std::nullopt, false}, {"RegMemos.lpd", std::nullopt, false}};
         })},
        {"memo_store_kept_beside_a_kept_file_pointing_into_it",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             memoStoreMade(recorded);
         }),
         {{{"DadosCli.ant", kOriginal}, {"DadosCli.lpd", kChangedSince}, {"Memos.lpd", kSomething},
           {"RegMemos.lpd", kSomething}}},
         planOf([](UndoPlan& plan) {
             plan.restores = {clientsRestore("DadosCli.lpd.depois")};
             // Same record and same memo contents as the case before. The one difference is that
             // DadosCli.lpd is kept, and it needs the memo store to be kept with it.
             plan.removals = {{"Memos.lpd", "Memos.lpd.depois", false}, {"RegMemos.lpd", "RegMemos.lpd.depois", false}};
         })},
        {"memo_store_stays_while_a_file_stays_converted",
         recordOf(memoStoreMade),
         {{{"DadosCli.lpd", kConverted}, {"Memos.lpd", kSomething}, {"RegMemos.lpd", kSomething}}},
         planOf(clientsStillConverted)},
        {"second_way_back_finds_the_backup_back_under_its_name",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             recorded.wayBack.started = true;
             // Without this line, an original under its own name counts as not yet moved and gets
             // no restore, as in original_under_its_name_never_moved. With it, the restore is
             // planned again with the backup in place, to be finished.
             recorded.wayBack.restoring = {"DadosCli.lpd"};
         }),
         {{{"DadosCli.lpd", kOriginal}, {"DadosCli.lpd.novo", kConverted}}},
         planOf([](UndoPlan& plan) {
             // The earlier way back's restoring line is on the record.
             plan.restores = {clientsRestore(std::nullopt, true)};
             // Set afterwards because clientsRestore takes no argument for it.
             plan.restores.front().restoringOnRecord = true;
         })},
        {"second_way_back_after_everything_was_done",
         recordOf([](RecordedUpdate& recorded) {
             clientsConverted(recorded);
             memoStoreMade(recorded);
             recorded.wayBack.started = true;
             recorded.wayBack.restoring = {"DadosCli.lpd"};
             // The restoring line alone would still plan a restore, as in the case before; the
             // restored line settles it.
             recorded.wayBack.restored = {"DadosCli.lpd"};
             // Both names are still listed as created; being listed here as well is what keeps
             // them out of the removals.
             recorded.wayBack.removed = {"Memos.lpd", "RegMemos.lpd"};
         }),
         {{{"DadosCli.lpd", kOriginal}}},
         UndoPlan{}},
    };
}

class WayBackPlanCase : public testing::TestWithParam<Case> {};

// Tests the planning alone: no platform is involved, just a snapshot and a record.
TEST_P(WayBackPlanCase, FromACompleteSnapshot) {
    const WayBackPlan planned = renovex::planWayBack(waybacktest::completeSnapshotOf(GetParam().folder),
                                                     GetParam().recorded);
    EXPECT_EQ(planned, GetParam().planned) << describe(planned);
}

TEST_P(WayBackPlanCase, FromTheWayBacksOwnLookAtTheFolder) {
    testsupport::ScriptedPlatform scripted;
    // The files must be placed before the look is taken. When a case fails here but passes from
    // the complete snapshot, the two snapshots differ, not the planning.
    waybacktest::placeOn(scripted, GetParam().folder);
    const renovex::FolderSnapshot looked =
        renovex::takeFolderSnapshot(scripted.platform().files, waybacktest::kPlannedInstallation, GetParam().recorded);
    const WayBackPlan planned = renovex::planWayBack(looked, GetParam().recorded);
    EXPECT_EQ(planned, GetParam().planned) << describe(planned);
}

INSTANTIATE_TEST_SUITE_P(Plans, WayBackPlanCase, testing::ValuesIn(cases()), testsupport::ByName());

// A snapshot that lacks a name the plan meets is the program's fault: the
// plan must not take it for an absent file and remove or restore by it.
TEST(WayBackPlan, ANameTheLookLeftOutIsNeverTakenForAnAbsentFile) {
    renovex::FolderSnapshot incomplete = waybacktest::completeSnapshotOf({{{"DadosCli.ant", kOriginal}}});
    // A complete snapshot has an entry even for a name the folder lacks, which is how absence is
    // told. Erasing it leaves a name that was not looked at; with the entry, the same folder and
    // record plan a plain restore.
    incomplete.contents.erase("DadosCli.lpd");
    // A logic_error, not a PlanRetry: looking again would not help. The cast discards the returned
    // plan on purpose.
    EXPECT_THROW(static_cast<void>(renovex::planWayBack(incomplete, recordOf(clientsConverted))), std::logic_error);
}

}  // namespace undo_plan_table_test
