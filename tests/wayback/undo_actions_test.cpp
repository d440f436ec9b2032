// The way back's file changes as action lists, from the plan: the record
// lines and the groups under each error box in the order that keeps the
// original on the disk, and the lines the record already holds left out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>

#include "planned_folder.hpp"
#include "support/file_operation_text.hpp"
#include "support/test_names.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/virtual_undo.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_actions_test {

using renovex::UndoChange;
using renovex::FileRemoval;
using renovex::FileRestore;
using renovex::Guarded;
using renovex::RecordLine;
using renovex::Rename;
using renovex::RemoveIfPresent;
using renovex::RenameIfPresent;
using renovex::SyncFolder;
using renovex::SyncFolderIfChanged;
using renovex::VerifyOriginal;
namespace record = renovex::record;

// 375 bytes of 'o' stand for the original. Only their size and CRC-32 reach the restore, and the
// expected VerifyOriginal must carry the same pair.
const renovex::FileFingerprint kOriginal = waybacktest::fingerprintOf(testsupport::Bytes(375, 'o'));
// Every guarded group of one restore bears this text, and an error box opens with it, so the
// operator reads the same words whichever step failed.
const std::string kRestoring = "Restaurando DadosCli.lpd a partir de DadosCli.ant";
// Positional: done, left, not the original. The second tells of a change that was not carried out,
// the third of one whose renames went through but whose name then holds other bytes.
const renovex::ChangeTexts kRestoreTexts{"DadosCli.lpd ← DadosCli.ant",
                                         "DadosCli.lpd não voltou a ser a cópia DadosCli.ant",
                                         "DadosCli.lpd não confere com a cópia que a atualização guardou"};

// The flags stand for how far an earlier way back came. With a kept name, no flag expects both
// opening lines, restoringOnRecord alone expects only the kept line, and both flags expect
// neither.
FileRestore clientsRestore(std::optional<std::string> keepAs, bool backupInPlace, bool restoringOnRecord,
                           bool keptOnRecord) {
    FileRestore restore{"DadosCli.lpd", "DadosCli.ant", backupInPlace, {"DadosCli.x"}, kOriginal, std::move(keepAs)};
    restore.restoringOnRecord = restoringOnRecord;
    restore.keptOnRecord = keptOnRecord;
    return restore;
}

// keepAs turns the removal into a rename. absentBefore changes the closing record line and the
// texts, while the file operations stay those of a plain removal.
FileRemoval removal(std::string name, std::optional<std::string> keepAs, bool absentBefore, bool keptOnRecord) {
    FileRemoval made{std::move(name), std::move(keepAs), absentBefore};
    made.keptOnRecord = keptOnRecord;
    return made;
}

// The file under the name steps aside as `aside`, and the backup takes the name.
std::vector<renovex::UndoAction> backupTakesTheName(const std::string& aside) {
    // Two groups, because Repetir runs a whole group again. Were they one, a failed sync after the
    // second rename would repeat the first as well, and the original, by then under DadosCli.lpd,
    // would be moved aside in its turn. The folder is synced in between, so the aside name is on
    // the disk before the backup moves.
    return {Guarded{kRestoring, {RenameIfPresent{"DadosCli.lpd", aside}, SyncFolderIfChanged{}}},
            Guarded{kRestoring, {Rename{"DadosCli.ant", "DadosCli.lpd"}, SyncFolder{}}}};
}

// Stands between the renames and the clean-up, so a mismatch ends the change while the file that
// stepped aside still exists. Length alone would not tell: 375 bytes of 'd' are as long as the
// original and differ only in the CRC.
Guarded verified() {
    return {kRestoring, {VerifyOriginal{"DadosCli.lpd", kOriginal}}};
}

// The parts exist only to make the cases readable. An UndoChange holds one flat list, so a line
// already on the record is expected as a missing element, not as an empty group.
UndoChange changeOf(std::vector<std::vector<renovex::UndoAction>> parts, renovex::ChangeTexts texts,
                    bool quietWhenNothingWasThere = false) {
    UndoChange change;
    for (std::vector<renovex::UndoAction>& part : parts) {
        // Appends in the order given, and that order counts: the same actions in another sequence
        // make an unequal change.
        change.actions.insert(change.actions.end(), part.begin(), part.end());
    }
    change.texts = std::move(texts);
    change.quietWhenNothingWasThere = quietWhenNothingWasThere;
    return change;
}

// Text for the failure message: one line for each action, operations in brackets, and the report
// texts last, so a wrong order or a missing record line can be read off directly.
std::string describe(const UndoChange& change) {
    std::ostringstream text;
    for (const renovex::UndoAction& action : change.actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            text << "line " << record::format(line->event) << "\n";
            continue;
        }
        // Anything that is not a RecordLine is taken for a Guarded. A third kind of action would
        // make std::get throw here, so it needs its own branch first.
        const Guarded& group = std::get<Guarded>(action);
        text << "guarded \"" << group.what << "\":";
        for (const renovex::FileOperation& operation : group.operations) {
            text << " [" << testsupport::operationText(operation) << "]";
        }
        text << "\n";
    }
    text << "done \"" << change.texts.done << "\" left \"" << change.texts.left << "\" not the original \""
         << change.texts.notTheOriginal << "\"" << (change.quietWhenNothingWasThere ? " quiet" : "") << "\n";
    return text.str();
}

struct RestoreCase {
    std::string name;
    FileRestore restore;
    UndoChange change;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints.
void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

// The kept name decides where the present file steps aside: DadosCli.lpd.novo is cleared at the
// end, DadosCli.lpd.depois stays. A backup already in place drops both rename groups, yet the
// check, the clean-up and the closing line are still expected.
std::vector<RestoreCase> restoreCases() {
    // Expected only after the check, since DadosCli.lpd.novo holds the file that was under the
    // name until then. The removals accept a missing file, so a repeated or resumed clean-up gets
    // through.
    const Guarded cleanUp{kRestoring,
                          {RemoveIfPresent{"DadosCli.lpd.novo"}, RemoveIfPresent{"DadosCli.x"}, SyncFolder{}}};
    // A kept file stays under its kept name; only the leftovers go.
    const Guarded cleanUpKeeping{kRestoring, {RemoveIfPresent{"DadosCli.x"}, SyncFolder{}}};
    // Comes before the first rename, so a run cut between the two renames, with nothing under
    // DadosCli.lpd, still leaves a record of where the original is.
    const RecordLine restoring{record::DesfazRestaurando{"DadosCli.lpd", "DadosCli.ant"}};
    // Also written ahead of its rename: the record names DadosCli.lpd.depois before a file can
    // bear that name.
    const RecordLine kept{record::DesfazMantido{"DadosCli.lpd", "DadosCli.lpd.depois"}};
    // Last of all, after the clean-up, so this line on the record means that no step of the
    // restore is still owed.
    const RecordLine restored{record::DesfazRestaurado{"DadosCli.lpd"}};
    return {
        {"fresh", clientsRestore(std::nullopt, false, false, false),
         changeOf({{restoring}, backupTakesTheName("DadosCli.lpd.novo"), {verified(), cleanUp, restored}},
                  kRestoreTexts)},
        {"restoring_line_already_on_the_record", clientsRestore(std::nullopt, false, true, false),
         changeOf({backupTakesTheName("DadosCli.lpd.novo"), {verified(), cleanUp, restored}}, kRestoreTexts)},
        {"kept_file_announced_afresh", clientsRestore("DadosCli.lpd.depois", false, false, false),
         changeOf({{restoring, kept}, backupTakesTheName("DadosCli.lpd.depois"), {verified(), cleanUpKeeping, restored}},
                  kRestoreTexts)},
        {"kept_file_cut_after_the_restoring_line", clientsRestore("DadosCli.lpd.depois", false, true, false),
         changeOf({{kept}, backupTakesTheName("DadosCli.lpd.depois"), {verified(), cleanUpKeeping, restored}},
                  kRestoreTexts)},
        {"kept_file_with_both_lines_on_the_record", clientsRestore("DadosCli.lpd.depois", false, true, true),
         changeOf({backupTakesTheName("DadosCli.lpd.depois"), {verified(), cleanUpKeeping, restored}}, kRestoreTexts)},
        // An earlier way back gave the backup its name: nothing is renamed again.
        {"backup_already_in_place", clientsRestore(std::nullopt, true, true, false),
         changeOf({{verified(), cleanUp, restored}}, kRestoreTexts)},
    };
}

class RestoreActions : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreActions, AreTheRecordLinesAndGroupsInTheOrderThatKeepsTheOriginal) {
    const UndoChange change = renovex::restoreChange(GetParam().restore);
    EXPECT_EQ(change, GetParam().change) << describe(change);
}

INSTANTIATE_TEST_SUITE_P(Restores, RestoreActions, testing::ValuesIn(restoreCases()), testsupport::ByName());

struct RemovalCase {
    std::string name;
    FileRemoval removal;
    UndoChange change;
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

// Plain removals are quiet: a file already gone is not reported. Keeping one is not quiet. The
// third text stays empty because no removal checks for an original.
std::vector<RemovalCase> removalCases() {
    const Guarded removing{"Removendo Memos.lpd", {RemoveIfPresent{"Memos.lpd"}, SyncFolder{}}};
    const Guarded keeping{"Guardando Memos.lpd como Memos.lpd.depois",
                          {RenameIfPresent{"Memos.lpd", "Memos.lpd.depois"}, SyncFolder{}}};
    // Closes the kept cases too, as Memos.lpd is gone from its name whether it was deleted or
    // renamed.
    const RecordLine removed{record::DesfazRemovido{"Memos.lpd"}};
    const RecordLine kept{record::DesfazMantido{"Memos.lpd", "Memos.lpd.depois"}};
    const renovex::ChangeTexts keptTexts{"Memos.lpd guardado como Memos.lpd.depois",
                                         "Memos.lpd não foi guardado como Memos.lpd.depois", {}};
    return {
        {"made_by_the_update", removal("Memos.lpd", std::nullopt, false, false),
         changeOf({{removing, removed}}, {"Memos.lpd removido", "Memos.lpd não foi removido", {}}, true)},
        {"absent_before_the_update", removal("DadosLoc.lpd", std::nullopt, true, false),
         changeOf({{Guarded{"Removendo DadosLoc.lpd", {RemoveIfPresent{"DadosLoc.lpd"}, SyncFolder{}}},
                    RecordLine{record::DesfazAusente{"DadosLoc.lpd"}}}},
                  {"DadosLoc.lpd removido (não existia antes da atualização)",
                   "DadosLoc.lpd não foi removido (não existia antes da atualização)", {}},
                  true)},
        {"kept_instead_of_removed", removal("Memos.lpd", "Memos.lpd.depois", false, false),
         changeOf({{kept, keeping, removed}}, keptTexts)},
        {"kept_with_its_line_on_the_record", removal("Memos.lpd", "Memos.lpd.depois", false, true),
         changeOf({{keeping, removed}}, keptTexts)},
    };
}

class RemovalActions : public testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalActions, AreTheRecordLinesAndGroupsOfTheRemoval) {
    const UndoChange change = renovex::removalChange(GetParam().removal);
    EXPECT_EQ(change, GetParam().change) << describe(change);
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovalActions, testing::ValuesIn(removalCases()), testsupport::ByName());

// The input is a function that fills a record, because virtualPutBackChange works out the folder's
// part from the record and takes no flags for it.
struct VirtualCase {
    std::string name;
    std::function<void(renovex::RecordedUpdate&)> fill;
    UndoChange change;
};

void PrintTo(const VirtualCase& c, std::ostream* out) { *out << c.name; }

// Two different contents, so that the record can say whether the folder's own file matched the
// VirtualStore's. Differing fingerprints bring back the .pasta-ant backup, no folder fingerprint
// removes the file, and equal ones leave it alone.
const renovex::FileFingerprint kLive = waybacktest::fingerprintOf(testsupport::bytesOf("dados do VirtualStore"));
const renovex::FileFingerprint kFolderCopy = waybacktest::fingerprintOf(testsupport::bytesOf("dados da pasta"));

// The live data take their name again in the VirtualStore, and must be
// there, before anything in the folder changes.
std::vector<renovex::FileOperation> liveDataBackInTheStore(const renovex::FileFingerprint& copy) {
    using renovex::Where;
    // Each operation names the VirtualStore because the same file name exists in both places; the
    // folder's operations in these cases give no place at all. The fingerprint ties the steps to
    // the recorded copy, not to whatever bears the name.
    return {renovex::TakeNameBackIfSetAside{"DadosCli.lpd", "DadosCli.lpd.virtual-ant", copy, Where::VirtualStore},
            SyncFolderIfChanged{Where::VirtualStore}, renovex::RequireCopy{"DadosCli.lpd", copy, Where::VirtualStore}};
}

// Both places share one group, so Repetir starts again from the VirtualStore. The first step is
// conditional for that reason: on a second pass the copy may already have its name back.
UndoChange putBack(std::vector<renovex::FileOperation> inFolder, const renovex::FileFingerprint& copy = kLive) {
    std::vector<renovex::FileOperation> operations = liveDataBackInTheStore(copy);
    operations.insert(operations.end(), inFolder.begin(), inFolder.end());
    return changeOf({{Guarded{"Devolvendo DadosCli.lpd ao VirtualStore", std::move(operations)},
                      RecordLine{record::DesfazVirtual{"DadosCli.lpd"}}}},
                    {"DadosCli.lpd: VirtualStore e pasta como antes",
                     "DadosCli.lpd não voltou a ser como antes no VirtualStore e na pasta", {}});
}

std::vector<VirtualCase> virtualCases() {
    // Cleared in the three cases where the copy was brought into the folder. The stale copy
    // expects an empty folder part, without even a sync.
    const RemoveIfPresent temporary{"DadosCli.lpd.virtual-novo"};
    return {
        {"over_the_folders_own_copy",
         [](renovex::RecordedUpdate& recorded) { recorded.virtualFiles["DadosCli.lpd"] = {kLive, kFolderCopy}; },
         putBack({temporary, renovex::ReplaceWithBackupIfPresent{"DadosCli.lpd.pasta-ant", "DadosCli.lpd"},
                  SyncFolder{}})},
        // The name had nothing in the folder before: what the update put there goes.
        {"the_folder_had_no_copy",
         [](renovex::RecordedUpdate& recorded) { recorded.virtualFiles["DadosCli.lpd"] = {kLive, std::nullopt}; },
         putBack({temporary, RemoveIfPresent{"DadosCli.lpd"}, SyncFolder{}})},
        // The folder's file was the live data too: the update's file stays, hidden again.
        {"the_folder_held_the_live_data",
         [](renovex::RecordedUpdate& recorded) { recorded.virtualFiles["DadosCli.lpd"] = {kLive, kLive}; },
         putBack({temporary, SyncFolder{}})},
        // Never brought in: the folder is not touched.
        {"a_stale_copy",
         [](renovex::RecordedUpdate& recorded) { recorded.staleVirtualFiles["DadosCli.lpd"] = kFolderCopy; },
         putBack({}, kFolderCopy)},
    };
}

class VirtualActions : public testing::TestWithParam<VirtualCase> {};

// The record starts empty and gets a single entry, in virtualFiles or in staleVirtualFiles, so
// which map holds the name is what separates a copy brought in from a stale one.
TEST_P(VirtualActions, TheVirtualStoreCopyComesBackBeforeTheFolderChanges) {
    renovex::RecordedUpdate recorded;
    GetParam().fill(recorded);
    const UndoChange change = renovex::virtualPutBackChange("DadosCli.lpd", recorded);
    EXPECT_EQ(change, GetParam().change) << describe(change);
}

INSTANTIATE_TEST_SUITE_P(VirtualStore, VirtualActions, testing::ValuesIn(virtualCases()), testsupport::ByName());

// The record says so before the copy changes its name.
TEST(VirtualActions, ALaterCopyIsKeptUnderItsKeptNameAfterItsLine) {
    // Takes the name alone: no fingerprint is asked for, so the copy is kept whatever it holds.
    const UndoChange change = renovex::laterVirtualCopyKeepChange("DadosLoc.lpd");
    const UndoChange expected = changeOf(
        {{RecordLine{record::DesfazVirtualDepois{"DadosLoc.lpd"}},
          Guarded{"Guardando DadosLoc.lpd do VirtualStore como DadosLoc.lpd.depois",
                  {RenameIfPresent{"DadosLoc.lpd", "DadosLoc.lpd.depois", renovex::Where::VirtualStore},
                   SyncFolderIfChanged{renovex::Where::VirtualStore}}}}},
        {"DadosLoc.lpd do VirtualStore guardado como DadosLoc.lpd.depois",
         "DadosLoc.lpd do VirtualStore não foi guardado como DadosLoc.lpd.depois", {}});
    EXPECT_EQ(change, expected) << describe(change);
}

}  // namespace undo_actions_test
