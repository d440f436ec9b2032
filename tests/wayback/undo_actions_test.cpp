// The way back's file changes as action lists, from the plan: the record
// lines and the groups under each error box in the order that keeps the
// original on the disk, and the lines the record already holds left out.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "planned_folder.hpp"
#include "support/test_names.hpp"
#include "wayback/undo_actions.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_actions_test {

using renovex::FileChange;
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

const renovex::FileFingerprint kOriginal = waybacktest::fingerprintOf(testsupport::Bytes(375, 'o'));
const std::string kRestoring = "Restaurando DadosCli.lpd a partir de DadosCli.ant";
const renovex::ChangeTexts kRestoreTexts{"DadosCli.lpd ← DadosCli.ant",
                                         "DadosCli.lpd não voltou a ser a cópia DadosCli.ant",
                                         "DadosCli.lpd não confere com a cópia que a atualização guardou"};

FileRestore clientsRestore(std::optional<std::string> keepAs, bool backupInPlace, bool restoringOnRecord,
                           bool keptOnRecord) {
    FileRestore restore{"DadosCli.lpd", "DadosCli.ant", backupInPlace, {"DadosCli.x"}, kOriginal, std::move(keepAs)};
    restore.restoringOnRecord = restoringOnRecord;
    restore.keptOnRecord = keptOnRecord;
    return restore;
}

FileRemoval removal(std::string name, std::optional<std::string> keepAs, bool absentBefore, bool keptOnRecord) {
    FileRemoval made{std::move(name), std::move(keepAs), absentBefore};
    made.keptOnRecord = keptOnRecord;
    return made;
}

// The file under the name steps aside as `aside`, and the backup takes the name.
std::vector<renovex::UndoAction> backupTakesTheName(const std::string& aside) {
    return {Guarded{kRestoring, {RenameIfPresent{"DadosCli.lpd", aside}, SyncFolderIfChanged{}}},
            Guarded{kRestoring, {Rename{"DadosCli.ant", "DadosCli.lpd"}, SyncFolder{}}}};
}

Guarded verified() {
    return {kRestoring, {VerifyOriginal{"DadosCli.lpd", kOriginal}}};
}

FileChange changeOf(std::vector<std::vector<renovex::UndoAction>> parts, renovex::ChangeTexts texts,
                    bool quietWhenNothingWasThere = false) {
    FileChange change;
    for (std::vector<renovex::UndoAction>& part : parts) {
        change.actions.insert(change.actions.end(), part.begin(), part.end());
    }
    change.texts = std::move(texts);
    change.quietWhenNothingWasThere = quietWhenNothingWasThere;
    return change;
}

// An operation as a failing case shows it.
struct OperationText {
    std::string operator()(const RenameIfPresent& o) const { return "rename-if-present " + o.from + " " + o.to; }
    std::string operator()(const Rename& o) const { return "rename " + o.from + " " + o.to; }
    std::string operator()(const RemoveIfPresent& o) const { return "remove-if-present " + o.name; }
    std::string operator()(const SyncFolder&) const { return "sync"; }
    std::string operator()(const SyncFolderIfChanged&) const { return "sync-if-changed"; }
    std::string operator()(const VerifyOriginal& o) const { return "verify " + o.name; }
};

std::string describe(const FileChange& change) {
    std::ostringstream text;
    for (const renovex::UndoAction& action : change.actions) {
        if (const RecordLine* line = std::get_if<RecordLine>(&action)) {
            text << "line " << record::format(line->event) << "\n";
            continue;
        }
        const Guarded& group = std::get<Guarded>(action);
        text << "guarded \"" << group.what << "\":";
        for (const renovex::FileOperation& operation : group.operations) {
            text << " [" << std::visit(OperationText{}, operation) << "]";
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
    FileChange change;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

std::vector<RestoreCase> restoreCases() {
    const Guarded cleanUp{kRestoring,
                          {RemoveIfPresent{"DadosCli.lpd.novo"}, RemoveIfPresent{"DadosCli.x"}, SyncFolder{}}};
    // A kept file stays under its kept name; only the leftovers go.
    const Guarded cleanUpKeeping{kRestoring, {RemoveIfPresent{"DadosCli.x"}, SyncFolder{}}};
    const RecordLine restoring{record::DesfazRestaurando{"DadosCli.lpd", "DadosCli.ant"}};
    const RecordLine kept{record::DesfazMantido{"DadosCli.lpd", "DadosCli.lpd.depois"}};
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
    const FileChange change = renovex::restoreChange(GetParam().restore);
    EXPECT_EQ(change, GetParam().change) << describe(change);
}

INSTANTIATE_TEST_SUITE_P(Restores, RestoreActions, testing::ValuesIn(restoreCases()), testsupport::ByName());

struct RemovalCase {
    std::string name;
    FileRemoval removal;
    FileChange change;
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

std::vector<RemovalCase> removalCases() {
    const Guarded removing{"Removendo Memos.lpd", {RemoveIfPresent{"Memos.lpd"}, SyncFolder{}}};
    const Guarded keeping{"Guardando Memos.lpd como Memos.lpd.depois",
                          {RenameIfPresent{"Memos.lpd", "Memos.lpd.depois"}, SyncFolder{}}};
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
    const FileChange change = renovex::removalChange(GetParam().removal);
    EXPECT_EQ(change, GetParam().change) << describe(change);
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovalActions, testing::ValuesIn(removalCases()), testsupport::ByName());

}  // namespace undo_actions_test
