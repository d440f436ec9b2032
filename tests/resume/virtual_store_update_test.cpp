// An installation whose live data sit in the operator's VirtualStore, with
// older copies in the folder: the update converts the live data, and
// afterwards the store's program (which sees the VirtualStore copy where
// there is one) sees exactly what an update of those data kept in the
// folder gives; no live or stale file is lost, whether the run goes through,
// is cut anywhere, or meets a failure anywhere in bringing the copies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "resume/update_run.hpp"
#include "resume/virtual_store_installation.hpp"
#include "support/failure_script.hpp"
#include "support/test_names.hpp"

namespace virtual_store_update_test {
namespace {

using namespace virtualstoretest;
using platform::Answer;
using renovex::RunEnd;
using testsupport::differences;
using testsupport::SimulatedCrash;

std::size_t firstLineOf(const std::vector<std::string>& transcript, const std::string& start) {
    const auto found = std::find_if(transcript.begin(), transcript.end(),
                                    [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return static_cast<std::size_t>(found - transcript.begin());
}

TEST(VirtualStoreUpdate, TheProgramSeesTheConvertedLiveDataAndEveryFileIsKept) {
    VirtualStoreInstallation store;
    ASSERT_EQ(store.update(), RunEnd::Completed) << store.record();

    EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
    EXPECT_EQ(store.lostFiles(), "");
    // Nothing is left in the VirtualStore to hide a converted file.
    for (const auto& [name, content] : store.store()) EXPECT_TRUE(endsWith(name, ".virtual-ant")) << name;
    for (const std::string& name : kVirtualized) {
        EXPECT_EQ(store.store().at(name + ".virtual-ant"), bytesIn(liveFiles(), name)) << name;
        if (name != kOnlyVirtual) {
            EXPECT_EQ(store.folder().at(name + ".pasta-ant"), bytesIn(staleFiles(), name)) << name;
        }
    }
    EXPECT_EQ(store.folder().count(kOnlyVirtual + ".pasta-ant"), 0u);
    // Where the store's program reads the version, and where Renovex always wrote it.
    EXPECT_EQ(store.value(platform::kHiveCurrentUser, kVirtualKey), "1.2.1");
    EXPECT_EQ(store.value(platform::kHiveLocalMachine, kMachineKey), "1.2.1");
    const std::string record = store.record();
    EXPECT_NE(record.find("virtualstore pasta=\"" + std::string("C:\\\\Users")), std::string::npos) << record;
    EXPECT_NE(record.find("versao-virtual-anterior valor=1.1.0"), std::string::npos) << record;
    EXPECT_NE(record.find("feito virtualstore-fim"), std::string::npos) << record;
    EXPECT_TRUE(store.scripted.openFiles().empty());
}

TEST(VirtualStoreUpdate, TheOperatorIsToldWhatWasFoundBeforeAnythingChanges) {
    VirtualStoreInstallation store;
    ASSERT_EQ(store.update(), RunEnd::Completed);
    const std::vector<std::string>& transcript = store.scripted.transcript();
    const std::size_t box = firstLineOf(transcript, "box: O Windows guarda os dados do Lumitape");
    ASSERT_LT(box, transcript.size());
    EXPECT_LT(box, firstLineOf(transcript, "file: rename"));
    EXPECT_LT(box, firstLineOf(transcript, "file: copy"));
    for (const std::string& name : kVirtualized) EXPECT_NE(transcript[box].find("- " + name), std::string::npos) << name;
    EXPECT_NE(transcript[box].find(kStore), std::string::npos);
    // Once: the run that finds the update completed has nothing more to say.
    EXPECT_EQ(store.update(), RunEnd::AlreadyUpdated);
    EXPECT_EQ(std::count_if(store.scripted.transcript().begin(), store.scripted.transcript().end(),
                            [](const std::string& line) { return line.find("O Windows guarda") != std::string::npos; }),
              1);
}

TEST(VirtualStoreUpdate, CancelAtTheBoxChangesNothing) {
    VirtualStoreInstallation store;
    const testsupport::FolderBytes folderBefore = store.folder();
    const testsupport::FolderBytes storeBefore = store.store();
    store.scripted.answerWith([](const platform::MessageBox& box) {
        return box.text.find("VirtualStore da conta") != std::string::npos ? Answer::Cancel : operatorAnswer(box);
    });
    EXPECT_EQ(store.update(), RunEnd::NothingDone);
    EXPECT_EQ(differences(store.folder(), folderBefore), "");
    EXPECT_EQ(differences(store.store(), storeBefore), "");
    EXPECT_EQ(store.record(), "(no record)");
}

// Copies left in the VirtualStore from a time the program was virtualized,
// the live data in the folder (the program reads the folder now).
struct StaleCopies {
    VirtualStoreInstallation store;
    std::vector<std::string> shown;

    explicit StaleCopies(const platform::VirtualizationFacts& facts) : store(false) {
        for (const std::string& name : kVirtualized) {
            store.scripted.writeFile(kStore + "\\" + name, bytesIn(staleFiles(), name));
            store.scripted.setLastWritten(kStore + "\\" + name, kInstalled);
            store.scripted.setLastWritten(store.fixture.path(name), kLastWorked);
        }
        store.scripted.setVirtualization(facts);
        store.scripted.answerWith([this](const platform::MessageBox& box) {
            if (box.text.find("cópias antigas") != std::string::npos) {
                shown.push_back(box.text);
                return Answer::Ok;
            }
            return operatorAnswer(box);
        });
    }
};

TEST(VirtualStoreUpdate, StaleCopiesAreSetAsideNeverBroughtInWhereVirtualizationIsNotInForce) {
    struct Case {
        const char* name;
        std::function<void(platform::VirtualizationFacts&)> change;
        const char* because;
    };
    const std::vector<Case> cases = {
        {"user account control off", [](platform::VirtualizationFacts& f) { f.userAccountControl = false; },
         "controle de conta de usuário está desligado"},
        {"Lumitape.exe run as administrator",
         [](platform::VirtualizationFacts& f) { f.operatorLayers = {"~ RUNASADMIN"}; }, "executado como administrador"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::VirtualizationFacts facts = storePcFacts();
        c.change(facts);
        StaleCopies stale(facts);
        VirtualStoreInstallation& store = stale.store;
        ASSERT_EQ(store.update(), RunEnd::Completed) << store.record();
        ASSERT_EQ(stale.shown.size(), 1u);
        EXPECT_NE(stale.shown[0].find(c.because), std::string::npos) << stale.shown[0];
        EXPECT_EQ(stale.shown[0].find("ATENÇÃO"), std::string::npos) << stale.shown[0];
        // What the program sees is the folder's live data converted; no
        // stale copy is left under its name, and each is kept.
        EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
        for (const std::string& name : kVirtualized) {
            EXPECT_EQ(store.store().count(name), 0u) << name;
            EXPECT_EQ(store.store().at(name + ".virtual-ant"), bytesIn(staleFiles(), name)) << name;
        }
        EXPECT_EQ(store.folder().count("DadosCli.lpd.pasta-ant"), 0u);
        const std::string record = store.record();
        EXPECT_NE(record.find("virtual-antigo DadosCli.lpd"), std::string::npos) << record;
        EXPECT_EQ(record.find("\nvirtual DadosCli.lpd"), std::string::npos) << record;
        EXPECT_NE(record.find("feito virtualstore-fim"), std::string::npos) << record;
    }
}

// A copy in force older than the folder's file: the operator hears both
// dates and what the update takes before anything changes, and may stop.
TEST(VirtualStoreUpdate, ACopyInForceOlderThanTheFoldersFileIsToldWithBothDates) {
    VirtualStoreInstallation store;
    store.scripted.setShortDateForm("dd/MM/yyyy");
    store.scripted.setLastWritten(store.fixture.path("DadosCli.lpd"), platform::WriteTime{1765000000, {2025, 12, 6}, 5, 46});
    const testsupport::FolderBytes folderBefore = store.folder();
    const testsupport::FolderBytes storeBefore = store.store();
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("O Windows guarda os dados") != std::string::npos) {
            shown.push_back(box.text);
            return Answer::Cancel;
        }
        return operatorAnswer(box);
    });
    EXPECT_EQ(store.update(), RunEnd::NothingDone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("ATENÇÃO"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("- DadosCli.lpd: a atualização toma a do VirtualStore (03/12/2024 10:00); a da pasta "
                            "(06/12/2025 05:46) foi gravada depois"),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(shown[0].find("DadosDep.lpd: a atualização"), std::string::npos) << shown[0];
    EXPECT_EQ(differences(store.folder(), folderBefore), "");
    EXPECT_EQ(differences(store.store(), storeBefore), "");
    EXPECT_EQ(store.record(), "(no record)");
}

// The store's program running (found by its process: on Windows its file
// is not held open) is put to the operator before any change, as a file in
// use is; Repetir once it has ended goes on. Its VirtualStore copies held
// open are found too.
TEST(VirtualStoreUpdate, TheRunningProgramAndItsVirtualStoreCopiesAreFoundBeforeAnyChange) {
    VirtualStoreInstallation store;
    const std::string program = store.fixture.path("Lumitape.exe");
    store.scripted.setProgramRunning(program, true);
    store.scripted.holdOpenElsewhere(kStore + "\\DadosCli.lpd");
    const testsupport::FolderBytes before = store.folder();
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("aberto") == std::string::npos) return operatorAnswer(box);
        shown.push_back(box.text);
        // The operator closes the program, then tries again.
        store.scripted.setProgramRunning(program, false);
        store.scripted.holdOpenElsewhere(kStore + "\\DadosCli.lpd", false);
        return Answer::Retry;
    });
    ASSERT_EQ(store.update(), RunEnd::Completed) << store.record();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Lumitape.exe (o Lumitape está aberto)"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("DadosCli.lpd (VirtualStore)"), std::string::npos) << shown[0];
    const auto& transcript = store.scripted.transcript();
    EXPECT_LT(firstLineOf(transcript, "box: Os arquivos abaixo"), firstLineOf(transcript, "file: rename"));
    EXPECT_EQ(differences(store.seen(), updatedLiveData()), "");

    VirtualStoreInstallation cancelled;
    cancelled.scripted.setProgramRunning(cancelled.fixture.path("Lumitape.exe"), true);
    const testsupport::FolderBytes untouched = cancelled.folder();
    cancelled.scripted.answerWith([](const platform::MessageBox& box) {
        return box.text.find("Lumitape está aberto") != std::string::npos ? Answer::Cancel : operatorAnswer(box);
    });
    EXPECT_EQ(cancelled.update(), RunEnd::NothingDone);
    EXPECT_EQ(differences(cancelled.folder(), untouched), "");
}

// Where the old program reads its version first and it cannot be written:
// the error box, and the version part is not counted done.
TEST(VirtualStoreUpdate, AVirtualizedVersionThatCannotBeWrittenIsAFailureNotAPartDone) {
    VirtualStoreInstallation store;
    store.scripted.failOn("setValue", "Wow6432Node", 1, true, platform::Failure(platform::ErrorNumber::PermissionDenied));
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("Wow6432Node") == std::string::npos) return operatorAnswer(box);
        shown.push_back(box.text);
        return Answer::Ignore;
    });
    EXPECT_EQ(store.update(), RunEnd::Incomplete) << store.record();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("Permissão negada"), std::string::npos) << shown[0];
    EXPECT_EQ(store.record().find("feito versao"), std::string::npos) << store.record();
    store.scripted.clearFailures();
    store.scripted.answerWith(operatorAnswer);
    EXPECT_EQ(store.update(), RunEnd::Completed) << store.record();
    EXPECT_EQ(store.value(platform::kHiveCurrentUser, kVirtualKey), "1.2.1");
}

TEST(VirtualStoreUpdate, WithoutAVirtualStoreTheUpdateIsAsItAlwaysWas) {
    // The resume suites' reference run knows nothing of VirtualStores.
    EXPECT_EQ(differences(updatedLiveData(), resumetest::reference().files), "");
    EXPECT_EQ(resumetest::reference().record.find("virtual"), std::string::npos);
    EXPECT_EQ(resumetest::reference().record.find("operador"), std::string::npos);
}

TEST(VirtualStoreUpdate, ACopyInAnotherAccountsVirtualStoreStopsBeforeAnyChange) {
    VirtualStoreInstallation store;
    const std::string other = "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Arquivos de Programas\\Lúmitape";
    store.scripted.writeFile(other + "\\DadosCli.lpd", testsupport::bytesOf("dados da ana"));
    store.scripted.addOtherVirtualStore("LOJA\\ana", other);
    const testsupport::FolderBytes folderBefore = store.folder();
    const testsupport::FolderBytes storeBefore = store.store();
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        shown.push_back(box.text);
        return box.text.find("outras contas") != std::string::npos ? Answer::Ok : operatorAnswer(box);
    });
    EXPECT_EQ(store.update(), RunEnd::NothingDone);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("- LOJA\\ana: " + other + "\\DadosCli.lpd\n"), std::string::npos) << shown.back();
    EXPECT_EQ(differences(store.folder(), folderBefore), "");
    EXPECT_EQ(differences(store.store(), storeBefore), "");
    EXPECT_EQ(store.record(), "(no record)");
}

// The update is run by another account than the desktop's operator.
struct AccountCase {
    std::string name;
    bool settingsReached;
    bool startupReached;
    bool boxExpected;
};

class OperatorAccount : public testing::TestWithParam<AccountCase> {};

TEST_P(OperatorAccount, TheRecordSaysWhoseSettingsWereWrittenAndTheOperatorIsToldWhatCouldNotBe) {
    const AccountCase& c = GetParam();
    VirtualStoreInstallation store(false);
    store.scripted.setRunningAccount("LOJA\\admin");
    store.scripted.setDesktopOperator({.name = "LOJA\\maria",
                                       .otherThanRunning = true,
                                       .settingsReachOperator = c.settingsReached,
                                       .startupReachesOperator = c.startupReached});
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("outra conta") != std::string::npos) {
            shown.push_back(box.text);
            return Answer::Ok;
        }
        return operatorAnswer(box);
    });
    ASSERT_EQ(store.update(), RunEnd::Completed);
    const std::string record = store.record();
    const std::string expected = std::string("operador conta=\"LOJA\\\\maria\" opcoes=") +
                                 (c.settingsReached ? "operador" : "esta-conta") +
                                 " atalho=" + (c.startupReached ? "operador" : "esta-conta");
    EXPECT_NE(record.find(expected), std::string::npos) << record;
    ASSERT_EQ(shown.size(), c.boxExpected ? 1u : 0u);
    const std::string summary = store.scripted.summaries().at(0);
    if (c.boxExpected) {
        EXPECT_EQ(shown[0].find("opções") != std::string::npos, !c.settingsReached) << shown[0];
        EXPECT_EQ(shown[0].find("atalho") != std::string::npos, !c.startupReached) << shown[0];
        EXPECT_NE(summary.find("NA CONTA QUE EXECUTOU O RENOVEX"), std::string::npos) << summary;
    } else {
        EXPECT_EQ(summary.find("NA CONTA QUE EXECUTOU O RENOVEX"), std::string::npos) << summary;
    }
    EXPECT_NE(summary.find("opções: " + std::string(c.settingsReached ? "na conta LOJA\\maria" : "NA CONTA")),
              std::string::npos)
        << summary;
    // The options and the entry are in the operator's own settings and
    // folder where they could reach them, else in the running account's,
    // and never in both.
    const std::string optionsIn = c.settingsReached ? "LOJA\\maria" : "LOJA\\admin";
    const std::string notIn = c.settingsReached ? "LOJA\\admin" : "LOJA\\maria";
    EXPECT_EQ(store.scripted.settingOf(optionsIn, "Lumitape", "Opções", "ImpNotaVda"), "1");
    EXPECT_EQ(store.scripted.settingOf(notIn, "Lumitape", "Opções", "ImpNotaVda"), std::nullopt);
    EXPECT_TRUE(store.scripted.shellLinkExistsFor(c.startupReached ? "LOJA\\maria" : "LOJA\\admin", "Iniciar",
                                                  "Lumitape"));
    EXPECT_FALSE(store.scripted.shellLinkExistsFor(c.startupReached ? "LOJA\\admin" : "LOJA\\maria", "Iniciar",
                                                   "Lumitape"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorAccount,
                         testing::Values(AccountCase{"BothReached", true, true, false},
                                         AccountCase{"StartupNotReached", true, false, true},
                                         AccountCase{"NothingReached", false, false, true}),
                         testsupport::ByName());

// No desktop names its account (the shell's token refused, no session
// user): the operator is told before anything changes, and the record and
// the summary say where the options and the entry went.
TEST(OperatorAccountBox, AnOperatorNotFoundIsToldAndRecordedNeverAssumed) {
    VirtualStoreInstallation store(false);
    store.scripted.setRunningAccount("LOJA\\admin");
    store.scripted.setDesktopOperator({.name = "LOJA\\admin", .found = false});
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("Não foi possível saber qual conta") != std::string::npos) {
            shown.push_back(box.text);
            return Answer::Ok;
        }
        return operatorAnswer(box);
    });
    ASSERT_EQ(store.update(), RunEnd::Completed) << store.record();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("(LOJA\\admin)"), std::string::npos) << shown[0];
    EXPECT_NE(store.record().find("operador conta=\"\" opcoes=esta-conta atalho=esta-conta"), std::string::npos)
        << store.record();
    EXPECT_NE(store.scripted.summaries().at(0).find("a conta que usa o Lumitape não foi encontrada"), std::string::npos)
        << store.scripted.summaries().at(0);
    EXPECT_EQ(store.scripted.settingOf("LOJA\\admin", "Lumitape", "Opções", "ImpNotaVda"), "1");
}

// Where the store's data may be virtualized and the operator's VirtualStore
// cannot be found, the update stops before any change: the folder's files
// may be the stale ones.
TEST(OperatorAccountBox, AVirtualStoreThatCannotBeFoundStopsBeforeAnyChange) {
    platform::VirtualizationFacts facts = storePcFacts();
    facts.operatorLocalAppData.reset();
    VirtualStoreInstallation store(true, facts);
    const testsupport::FolderBytes before = store.folder();
    std::vector<std::string> shown;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("não foi possível encontrar esse VirtualStore") != std::string::npos) {
            shown.push_back(box.text);
            return Answer::Ok;
        }
        return operatorAnswer(box);
    });
    EXPECT_EQ(store.update(), RunEnd::NothingDone);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(differences(store.folder(), before), "");
    EXPECT_EQ(store.record(), "(no record)");
}

TEST(OperatorAccountBox, CancelChangesNothing) {
    VirtualStoreInstallation store(false);
    store.scripted.setDesktopOperator(
        {.name = "LOJA\\maria", .otherThanRunning = true, .startupReachesOperator = false});
    const testsupport::FolderBytes before = store.folder();
    store.scripted.answerWith([](const platform::MessageBox& box) {
        return box.text.find("outra conta") != std::string::npos ? Answer::Cancel : operatorAnswer(box);
    });
    EXPECT_EQ(store.update(), RunEnd::NothingDone);
    EXPECT_EQ(differences(store.folder(), before), "");
    EXPECT_EQ(store.record(), "(no record)");
}

// The calls of an uninterrupted update of the virtualized installation.
const std::vector<testsupport::LoggedCall>& referenceCalls() {
    static const std::vector<testsupport::LoggedCall> calls = [] {
        VirtualStoreInstallation store;
        store.scripted.keepCallLog();
        if (store.update() != RunEnd::Completed) throw std::runtime_error("the virtualized update did not complete");
        return store.scripted.callLog();
    }();
    return calls;
}

int changesInReference() {
    int total = 0;
    for (const testsupport::LoggedCall& call : referenceCalls()) {
        if (resumetest::isChange(call)) total += static_cast<int>(call.count);
    }
    return total;
}

// The change that put the run's end on the record in the uninterrupted run:
// the last record line before its final box. A cut past it leaves nothing
// for the next run to do.
int endLineChange() {
    const auto& calls = referenceCalls();
    const auto finalBox = std::find_if(calls.begin(), calls.end(), [](const testsupport::LoggedCall& call) {
        return call.operation == "showMessage" && call.subjects.front().find("Atualização terminada") != std::string::npos;
    });
    if (finalBox == calls.end()) throw std::runtime_error("the virtualized update showed no final box");
    int change = 0;
    int endLine = 0;
    for (auto call = calls.begin(); call != finalBox; ++call) {
        if (!resumetest::isChange(*call)) continue;
        change += static_cast<int>(call->count);
        if (call->operation == "write" && resumetest::nameOf(call->subjects.front()) == "Renovex.log") endLine = change;
    }
    return endLine;
}

// How the run is cut: killed (all it handed to the system stays) or the
// power lost (only what it made durable stays).
struct CutCase {
    int change;
    bool powerLost;
};

std::vector<CutCase> everyChange() {
    std::vector<CutCase> all;
    for (const bool powerLost : {false, true}) {
        for (int n = 1; n <= changesInReference(); ++n) all.push_back({n, powerLost});
    }
    return all;
}

class CutDuringVirtualStoreUpdate : public testing::TestWithParam<CutCase> {};

TEST_P(CutDuringVirtualStoreUpdate, EveryFileIsKeptAndTheNextRunEndsAsAnUninterruptedOne) {
    const CutCase& c = GetParam();
    VirtualStoreInstallation store;
    if (c.powerLost) store.scripted.modelPowerCuts(testsupport::UnsyncedData::Lost);
    store.scripted.crashOnAny(resumetest::changes(), c.change);
    try {
        store.update();
        ADD_FAILURE() << "the run was not cut\n" << store.record();
    } catch (const SimulatedCrash&) {
        if (c.powerLost) store.scripted.cutPower();
    }
    EXPECT_EQ(store.lostFiles(), "") << store.record();

    // The cut change was not made; the end's line, once written, is flushed
    // before the next change, so a power cut keeps it too.
    const bool endOnTheDisk = c.change > endLineChange();
    EXPECT_EQ(store.update(), endOnTheDisk ? RunEnd::AlreadyUpdated : RunEnd::Completed) << store.record();
    EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
    EXPECT_EQ(store.lostFiles(), "");
    EXPECT_EQ(store.value(platform::kHiveCurrentUser, kVirtualKey), "1.2.1");
    EXPECT_TRUE(store.scripted.openFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryChange, CutDuringVirtualStoreUpdate, testing::ValuesIn(everyChange()),
                         [](const testing::TestParamInfo<CutCase>& c) {
                             return std::string(c.param.powerLost ? "power_" : "kill_") + "change_" +
                                    testsupport::numberName(static_cast<std::size_t>(c.param.change));
                         });

// A failure in finding, bringing in or retiring the copies, answered each
// way: it is always told in a box, nothing changes between the failing call
// and that box, the run ends as the answer says, and a run without the
// fault then ends as an uninterrupted one would after it.
struct FaultCase {
    std::string operation;
    std::string pathContains;
    int occurrence;
    bool beforeTheRecord;  // met before the run's first line: the opening's box
    resumetest::Reply reply;
    std::string name;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

std::vector<FaultCase> faultCases() {
    // Every call of the reference run that touches the VirtualStore or a
    // name only the bringing in uses.
    std::map<std::string, int> seen;
    std::vector<FaultCase> cases;
    bool recordBegun = false;
    for (const testsupport::LoggedCall& call : referenceCalls()) {
        if (call.subjects.empty()) continue;
        const std::string& subject = call.subjects.front();
        if (call.operation == "write" && resumetest::nameOf(subject) == "Renovex.log") recordBegun = true;
        const bool reconciling = subject.find("VirtualStore") != std::string::npos ||
                                 subject.find(".pasta-ant") != std::string::npos ||
                                 subject.find(".virtual-novo") != std::string::npos;
        // The changes, and the opening of each copy to fingerprint or copy it.
        const bool change = call.operation == "copy" || call.operation == "copyFrom" || call.operation == "rename" ||
                            call.operation == "remove" || call.operation == "syncFolder" ||
                            call.operation == "openByteFile" || call.operation == "openForReading";
        if (!reconciling || !change) continue;
        const std::string key = call.operation + "|" + subject;
        const int n = ++seen[key];
        for (resumetest::Reply reply : {resumetest::Reply::Anular, resumetest::Reply::Ignorar, resumetest::Reply::Repetir}) {
            cases.push_back({call.operation, subject, n, !recordBegun, reply,
                             call.operation + "_" + resumetest::caseName(resumetest::nameOf(subject)) + "_" +
                                 testsupport::numberName(static_cast<std::size_t>(n)) + "_" +
                                 resumetest::replyName(reply)});
        }
    }
    return cases;
}

// How the run with the fault ends, from whose box shows it and the answer,
// never from what the run did: Repetir goes through; Anular stops the
// update; Ignorar in the opening ends it with nothing done, in the changes
// leaves it incomplete (nothing stale is converted).
RunEnd endAfter(const FaultCase& c) {
    switch (c.reply) {
    case resumetest::Reply::Repetir: return RunEnd::Completed;
    case resumetest::Reply::Anular: return RunEnd::Stopped;
    case resumetest::Reply::Ignorar: return c.beforeTheRecord ? RunEnd::NothingDone : RunEnd::Incomplete;
    }
    return RunEnd::Completed;
}

class FaultDuringVirtualStoreUpdate : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultDuringVirtualStoreUpdate, IsShownEndsAsAnsweredAndLosesNothing) {
    const FaultCase& c = GetParam();
    VirtualStoreInstallation store;
    const platform::Failure fault(platform::ErrorNumber::DeviceIoError);
    store.scripted.failOn(c.operation, c.pathContains, c.occurrence, false, fault);
    store.scripted.keepCallLog();
    std::vector<std::string> boxes;
    std::optional<std::size_t> callsAtFirstBox;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        const std::optional<Answer> reply =
            box.buttons == platform::Buttons::Ok && box.title != std::optional<std::string>("Erro")
                ? std::nullopt
                : resumetest::replyTo(box, c.reply);
        if (!reply) return operatorAnswer(box);
        if (!callsAtFirstBox) callsAtFirstBox = store.scripted.callLog().size();
        boxes.push_back(box.text);
        return *reply;
    });
    const RunEnd end = store.update();
    ASSERT_GE(store.scripted.calls(c.operation, c.pathContains), static_cast<std::size_t>(c.occurrence));
    ASSERT_FALSE(boxes.empty()) << "the fault was swallowed: no box";
    EXPECT_NE(boxes.front().find(fault.description()), std::string::npos) << boxes.front();
    // Nothing changed after the failing call before the operator was told.
    const auto& calls = store.scripted.callLog();
    std::size_t failing = 0;
    for (std::size_t matched = 0; failing < calls.size(); ++failing) {
        const auto& call = calls[failing];
        if (call.operation == c.operation && !call.subjects.empty() && call.subjects.front() == c.pathContains &&
            (matched += call.count) >= static_cast<std::size_t>(c.occurrence)) {
            break;
        }
    }
    for (std::size_t next = failing + 1; next < callsAtFirstBox.value_or(calls.size()); ++next) {
        EXPECT_FALSE(resumetest::isChange(calls[next])) << calls[next].operation << " " << calls[next].subjects.front();
    }
    EXPECT_EQ(store.lostFiles(), "") << store.record();
    EXPECT_EQ(end, endAfter(c)) << store.record();
    if (end == RunEnd::Completed) {
        EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
    }

    store.scripted.clearFailures();
    store.scripted.answerWith(operatorAnswer);
    EXPECT_EQ(store.update(), resumetest::endOfTheRunAfter(endAfter(c))) << store.record();
    EXPECT_EQ(resumetest::differencesByMemoText(store.seen(), updatedLiveData()), "") << store.record();
    EXPECT_EQ(store.lostFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(Reconciliation, FaultDuringVirtualStoreUpdate, testing::ValuesIn(faultCases()),
                         testsupport::ByName());

// A copy that arrives other than its source (a failing disk or cable) never
// takes the file's name: the operator is told, and Repetir copies again.
TEST(VirtualStoreUpdate, ACopyThatArrivesChangedNeverTakesTheName) {
    for (const resumetest::Reply reply : {resumetest::Reply::Repetir, resumetest::Reply::Ignorar}) {
        SCOPED_TRACE(resumetest::replyName(reply));
        VirtualStoreInstallation store;
        store.scripted.alterCopy(".virtual-novo", 1);
        std::vector<std::string> boxes;
        store.scripted.answerWith([&](const platform::MessageBox& box) {
            const std::optional<Answer> answer = box.buttons == platform::Buttons::AbortRetryIgnore
                                                     ? resumetest::replyTo(box, reply)
                                                     : std::nullopt;
            if (!answer) return operatorAnswer(box);
            boxes.push_back(box.text);
            return *answer;
        });
        const RunEnd end = store.update();
        ASSERT_EQ(boxes.size(), 1u) << store.record();
        EXPECT_EQ(end, reply == resumetest::Reply::Repetir ? RunEnd::Completed : RunEnd::Incomplete);
        EXPECT_EQ(store.lostFiles(), "");
        store.scripted.answerWith(operatorAnswer);
        if (end != RunEnd::Completed) {
            EXPECT_EQ(store.update(), RunEnd::Completed) << store.record();
        }
        EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
    }
}

// A VirtualStore copy that has another name as well (a hard link, which may
// lie anywhere) is never copied from: the bringing in stops at it, and once
// the other name is gone Repetir brings the copy in.
TEST(VirtualStoreUpdate, ACopyWithAnotherNameIsNeverCopiedFrom) {
    VirtualStoreInstallation store;
    const std::string copy = kStore + "\\DadosCli.lpd";
    const std::filesystem::path other = store.scripted.hostPath("C:\\Outra\\DadosCli.lpd");
    std::filesystem::create_directories(other.parent_path());
    std::error_code refused;
    std::filesystem::create_hard_link(store.scripted.hostPath(copy), other, refused);
    if (refused || (store.scripted.platform().files.attributes(copy) & platform::kAttrOtherNames) == 0) {
        GTEST_SKIP() << "no hard link can be made here";
    }
    std::vector<std::string> boxes;
    store.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.buttons != platform::Buttons::AbortRetryIgnore) return operatorAnswer(box);
        boxes.push_back(box.text);
        EXPECT_EQ(store.scripted.calls("copyFrom", "DadosCli.lpd"), 0u) << "copied from a file with another name";
        std::filesystem::remove(other);
        return Answer::Retry;
    });

    EXPECT_EQ(store.update(), RunEnd::Completed) << store.record();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(store.scripted.calls("copyFrom", "DadosCli.lpd"), 1u);
    EXPECT_EQ(store.lostFiles(), "");
    EXPECT_EQ(differences(store.seen(), updatedLiveData()), "") << store.record();
}

}  // namespace
}  // namespace virtual_store_update_test
