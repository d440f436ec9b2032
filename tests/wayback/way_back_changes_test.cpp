// The way back's whole list of changes from a plan: the order that keeps
// every original safe, what waits for what, and the changes outside the
// folder with their record lines and the operator's words.
#include <gtest/gtest.h>

#include "planned_update.hpp"
#include "wayback/way_back_changes.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace way_back_changes_test {

using renovex::GuardedOutside;
using renovex::RecordLine;
using renovex::UndoAction;
using renovex::UndoChange;
namespace record = renovex::record;

// One option serves as the key in the record, the item in the plan and the payload of the expected
// action, so the three can only match on the same section and name.
const renovex::OutsideValue kOption{"opcoes", "ImpNotaVda"};

// The record side of everythingPlanned(): the plan names what to undo, and the earlier values that
// go into the actions and texts, such as version 1.1.0, come from here.
renovex::RecordedUpdate everythingRecorded() {
    return waybacktest::recordOf([](renovex::RecordedUpdate& recorded) {
        waybacktest::clientsConverted(recorded);
        recorded.virtualStore = record::VirtualStore{"C:\\VS", "operador"};
        recorded.virtualFiles["DadosCli.lpd"] = {waybacktest::fingerprintOf(waybacktest::kSomething), std::nullopt};
        // No value means the option did not exist before the update, so undoing it is told as
        // "removida" and its action carries std::nullopt.
        recorded.previousValues[kOption] = std::nullopt;
        recorded.previousVersion = "1.1.0";
        recorded.previousVirtualVersion = std::optional<std::string>();
    });
}

// One item of each kind, so that every kind of change shows up once in the list. The eight changes
// come out in the order these fields are filled, and the tests below address them by that
// position, 0 to 7.
renovex::UndoPlan everythingPlanned() {
    renovex::UndoPlan plan;
    plan.laterVirtualCopies = {"DadosLoc.lpd"};
    plan.restores = {{"DadosCli.lpd", "DadosCli.ant", false, {}, waybacktest::fingerprintOf(waybacktest::kOriginal),
                      std::nullopt}};
    // The same name as in the restore above: this is what ties change 2 to change 1.
    plan.virtualFiles = {"DadosCli.lpd"};
    plan.removals = {{"Memos.lpd", std::nullopt, false}};
    plan.values = {kOption};
    plan.startupEntry = true;
    plan.version = true;
    // The store's path adds no change of its own: nine fields are set, but eight changes are
    // expected.
    plan.virtualStore = "C:\\VS";
    plan.virtualVersion = true;
    return plan;
}

TEST(WayBackChanges, KeepTheOrderThatKeepsEveryOriginalSafe) {
    const std::vector<UndoChange> changes = renovex::wayBackChanges(everythingPlanned(), everythingRecorded());
    std::vector<std::string> told;
    for (const UndoChange& change : changes) told.push_back(change.texts.done);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "DadosLoc.lpd do VirtualStore guardado como DadosLoc.lpd.depois",
                        "DadosCli.lpd ← DadosCli.ant",
                        "DadosCli.lpd: VirtualStore e pasta como antes",
                        "Memos.lpd removido",
                        "opção ImpNotaVda removida",
                        "atalho de inicialização removido",
                        "versão 1.1.0",
                        "versão no VirtualStore do registro como antes",
                    }));
    // The VirtualStore copy comes back only after its file's restore.
    EXPECT_EQ(changes[1].restores, "DadosCli.lpd");
    EXPECT_EQ(changes[2].waitsFor, "DadosCli.lpd");
    // Every position except the linked pair, 1 and 2: these changes neither wait for a restore nor
    // announce one.
    for (const std::size_t other : {0u, 3u, 4u, 5u, 6u, 7u}) {
        EXPECT_FALSE(changes[other].waitsFor.has_value()) << other;
        EXPECT_FALSE(changes[other].restores.has_value()) << other;
    }
}

// Each is done under its box first, then recorded as done.
TEST(WayBackChanges, OutsideTheFolderEachChangeIsRecordedOnceMade) {
    struct Case {
        const char* name;
        // Position in the whole list, as fixed by the order test above; a change added before it
        // shifts these numbers.
        std::size_t index;
        // Compared as a sequence: the guarded action must come before its record line, and both
        // must carry the same earlier value, as "1.1.0" does for the version.
        std::vector<UndoAction> actions;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"option", 4,
         {GuardedOutside{"Restaurando a opção ImpNotaVda", renovex::PutValueBack{kOption, std::nullopt}},
          RecordLine{record::DesfazValor{"opcoes", "ImpNotaVda", std::nullopt}}},
         "a opção ImpNotaVda não voltou a ser como era"},
        {"start-up entry", 5,
         {GuardedOutside{"Removendo o atalho de inicialização", renovex::RemoveStartupEntry{}},
          RecordLine{record::DesfazAtalho{}}},
         "o atalho de inicialização não foi removido"},
        {"version", 6,
         {GuardedOutside{"Restaurando a versão no registro", renovex::PutVersionBack{"1.1.0"}},
          RecordLine{record::DesfazVersao{"1.1.0"}}},
         "a versão no registro não voltou a ser como era"},
        // The virtualized key had no version before: it goes.
        {"virtualized version", 7,
         {GuardedOutside{"Restaurando a versão no VirtualStore do registro",
                         renovex::PutVirtualVersionBack{std::nullopt}},
          RecordLine{record::DesfazVersaoVirtual{std::nullopt}}},
         "a versão no VirtualStore do registro não voltou a ser como era"},
    };
    const std::vector<UndoChange> changes = renovex::wayBackChanges(everythingPlanned(), everythingRecorded());
    // Stops the test here on a shorter list, since the cases index up to 7 without a bounds check.
    ASSERT_EQ(changes.size(), 8u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changes[c.index].actions, c.actions);
        EXPECT_EQ(changes[c.index].texts.left, c.left);
    }
}

TEST(WayBackChanges, AnEmptyPlanChangesNothing) {
    // The record is left as recordOf() builds it, with nothing added, so neither argument asks for
    // a change.
    EXPECT_TRUE(renovex::wayBackChanges({}, waybacktest::recordOf([](renovex::RecordedUpdate&) {})).empty());
}

}  // namespace way_back_changes_test
