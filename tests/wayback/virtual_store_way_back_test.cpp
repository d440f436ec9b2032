// Desfaz after an update that brought the live data in from the operator's
// VirtualStore: the folder and the VirtualStore byte for byte as they were,
// and both version values; also after an update cut short while it brought
// them in, and when the way back itself is cut anywhere.
#include <gtest/gtest.h>

#include "resume/virtual_store_installation.hpp"
#include "support/failure_script.hpp"
#include "support/test_names.hpp"
#include "wayback/way_back.hpp"

namespace {

using namespace virtualstoretest;
using renovex::RunEnd;
using renovex::RunEnd;
using testsupport::differences;
using testsupport::FolderBytes;
using testsupport::SimulatedCrash;

const std::vector<testsupport::CallPattern>& changes() {
    static const std::vector<testsupport::CallPattern> all = {
        {"rename", ""}, {"remove", ""}, {"copy", ""}, {"copyFrom", ""}, {"setValue", ""}, {"deleteValue", ""},
        {"save", ""},   {"deleteSetting", ""}, {"syncShell", ""}, {"fCreateShellLink", ""},
        {"removeShellLink", ""}, {"write", "Renovex.log"},
    };
    return all;
}

struct Snapshot {
    FolderBytes folder;
    FolderBytes store;
    std::optional<std::string> virtualVersion;
    std::optional<std::string> machineVersion;
};

Snapshot snapshot(const VirtualStoreInstallation& installation) {
    return {installation.folder(), installation.store(),
            installation.value(platform::kHiveCurrentUser, kVirtualKey),
            installation.value(platform::kHiveLocalMachine, kMachineKey)};
}

// keptShipped: a file the package ships, cut before the record said the
// update wrote it, is kept by the way back as NAME.depois (it cannot prove
// whose it is); that copy is all the folder may have besides.
void expectAsBefore(const VirtualStoreInstallation& installation, const Snapshot& before, bool keptShipped = false) {
    Snapshot now = snapshot(installation);
    if (keptShipped) {
        for (const char* shipped : {"Lumitape.exe.depois", "DadosMid.lpd.depois", "Config.ini.depois"}) {
            now.folder.erase(shipped);
        }
    }
    EXPECT_EQ(differences(now.folder, before.folder), "");
    EXPECT_EQ(differences(now.store, before.store), "");
    EXPECT_EQ(now.virtualVersion, before.virtualVersion);
    EXPECT_EQ(now.machineVersion, before.machineVersion);
}

RunEnd wayBack(VirtualStoreInstallation& installation) {
    return renovex::runWayBack(installation.scripted.platform());
}

TEST(VirtualStoreWayBack, PutsBackTheFolderAndTheVirtualStore) {
    VirtualStoreInstallation installation;
    const Snapshot before = snapshot(installation);
    ASSERT_EQ(installation.update(), RunEnd::Completed);
    ASSERT_EQ(wayBack(installation), RunEnd::Completed);
    expectAsBefore(installation, before);
    const std::string summary = installation.scripted.summaries().back();
    EXPECT_NE(summary.find("DadosCli.lpd: VirtualStore e pasta como antes"), std::string::npos) << summary;
}

TEST(VirtualStoreWayBack, ARetiredCopyThatNoLongerMatchesIsRefusedWithNothingChanged) {
    VirtualStoreInstallation installation;
    ASSERT_EQ(installation.update(), RunEnd::Completed);
    installation.scripted.writeFile(kStore + "\\DadosCli.lpd.virtual-ant", testsupport::bytesOf("outra coisa"));
    const Snapshot updated = snapshot(installation);
    EXPECT_EQ(wayBack(installation), RunEnd::Refused);
    expectAsBefore(installation, updated);
}

// The program, virtualized again after the update, wrote copies into the
// VirtualStore: under their names they would hide what the way back
// restores, so they are kept as NAME.depois there, named to the operator,
// and everything else goes back as it was.
TEST(VirtualStoreWayBack, CopiesWrittenIntoTheVirtualStoreAfterTheUpdateAreKeptAsDepois) {
    VirtualStoreInstallation installation;
    const Snapshot before = snapshot(installation);
    ASSERT_EQ(installation.update(), RunEnd::Completed);
    const testsupport::Bytes later = testsupport::bytesOf("gravado depois pelo programa novo");
    installation.scripted.writeFile(kStore + "\\DadosLoc.lpd", later);
    installation.scripted.writeFile(kStore + "\\DadosPrd.lpd", later);
    std::vector<std::string> asked;
    installation.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("Deseja desfazer") != std::string::npos) asked.push_back(box.text);
        return operatorAnswer(box);
    });
    ASSERT_EQ(wayBack(installation), RunEnd::Completed) << installation.record();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("DadosLoc.lpd (VirtualStore) → DadosLoc.lpd.depois"), std::string::npos) << asked[0];
    Snapshot now = snapshot(installation);
    EXPECT_EQ(now.store.at("DadosLoc.lpd.depois"), later);
    EXPECT_EQ(now.store.at("DadosPrd.lpd.depois"), later);
    now.store.erase("DadosLoc.lpd.depois");
    now.store.erase("DadosPrd.lpd.depois");
    EXPECT_EQ(differences(now.folder, before.folder), "");
    EXPECT_EQ(differences(now.store, before.store), "");
    // The finished way back's record is kept under its own name.
    const testsupport::Bytes archived = installation.fixture.file("Renovex.desfeito.log");
    EXPECT_NE(std::string(archived.begin(), archived.end()).find("desfaz virtual-depois DadosLoc.lpd"),
              std::string::npos);
}

// Stale copies the update only set aside take their names again.
TEST(VirtualStoreWayBack, StaleCopiesTakeTheirNamesAgain) {
    platform::VirtualizationFacts facts = storePcFacts();
    facts.userAccountControl = false;
    VirtualStoreInstallation installation(false);
    for (const std::string& name : kVirtualized) {
        installation.scripted.writeFile(kStore + "\\" + name, bytesIn(staleFiles(), name));
    }
    installation.scripted.setVirtualization(facts);
    installation.scripted.answerWith([](const platform::MessageBox& box) {
        return box.text.find("cópias antigas") != std::string::npos ? platform::Answer::Ok : operatorAnswer(box);
    });
    const Snapshot before = snapshot(installation);
    ASSERT_EQ(installation.update(), RunEnd::Completed) << installation.record();
    ASSERT_EQ(installation.store().count("DadosCli.lpd"), 0u);
    ASSERT_EQ(wayBack(installation), RunEnd::Completed) << installation.record();
    expectAsBefore(installation, before);
}

// The store's program must not run while its files go back: found by its
// process, the operator is asked to close it; Cancelar changes nothing.
TEST(VirtualStoreWayBack, WaitsForTheRunningProgramToClose) {
    VirtualStoreInstallation installation;
    const Snapshot before = snapshot(installation);
    ASSERT_EQ(installation.update(), RunEnd::Completed);
    const Snapshot updated = snapshot(installation);
    const std::string program = installation.fixture.path("Lumitape.exe");
    installation.scripted.setProgramRunning(program, true);
    int asked = 0;
    installation.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("Lumitape está aberto") == std::string::npos) return operatorAnswer(box);
        return ++asked == 1 ? platform::Answer::Cancel : platform::Answer::Retry;
    });
    EXPECT_EQ(wayBack(installation), RunEnd::NothingDone);
    expectAsBefore(installation, updated);
    installation.scripted.answerWith([&](const platform::MessageBox& box) {
        if (box.text.find("Lumitape está aberto") == std::string::npos) return operatorAnswer(box);
        ++asked;
        installation.scripted.setProgramRunning(program, false);
        return platform::Answer::Retry;
    });
    EXPECT_EQ(wayBack(installation), RunEnd::Completed) << installation.record();
    EXPECT_EQ(asked, 2);
    expectAsBefore(installation, before);
}

// Changes an uninterrupted update of the virtualized installation makes.
int changesOfAnUpdate() {
    static const int total = [] {
        VirtualStoreInstallation installation;
        installation.scripted.keepCallLog();
        if (installation.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
        int n = 0;
        for (const auto& call : installation.scripted.callLog()) {
            for (const auto& pattern : changes()) {
                if (call.operation != pattern.operation) continue;
                const bool matches = pattern.pathContains.empty() ||
                                     (!call.subjects.empty() &&
                                      testsupport::containsIgnoringCase(call.subjects.front(), pattern.pathContains));
                if (matches) {
                    n += static_cast<int>(call.count);
                    break;
                }
            }
        }
        return n;
    }();
    return total;
}

std::vector<int> upTo(int total, int step) {
    std::vector<int> all;
    for (int n = 1; n <= total; n += step) all.push_back(n);
    return all;
}

// The update cut anywhere, then undone: what it had changed goes back.
class CutUpdateThenWayBack : public testing::TestWithParam<int> {};

TEST_P(CutUpdateThenWayBack, PutsBackBothPlaces) {
    VirtualStoreInstallation installation;
    const Snapshot before = snapshot(installation);
    installation.scripted.crashOnAny(changes(), GetParam());
    ASSERT_THROW(installation.update(), SimulatedCrash);
    const RunEnd end = wayBack(installation);
    // A cut before the update's first line leaves no update to undo.
    EXPECT_TRUE(end == RunEnd::Completed || end == RunEnd::NothingDone) << installation.record();
    expectAsBefore(installation, before, true);
}

INSTANTIATE_TEST_SUITE_P(EveryFewChanges, CutUpdateThenWayBack, testing::ValuesIn(upTo(changesOfAnUpdate(), 3)),
                         [](const testing::TestParamInfo<int>& n) { return "change_" + testsupport::numberName(n.param); });

// The way back itself cut anywhere, then run again.
int changesOfAWayBack() {
    static const int total = [] {
        VirtualStoreInstallation installation;
        if (installation.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
        installation.scripted.keepCallLog();
        const std::size_t from = installation.scripted.callLog().size();
        if (wayBack(installation) != RunEnd::Completed) throw std::runtime_error("the way back did not restore");
        int n = 0;
        const auto& calls = installation.scripted.callLog();
        for (std::size_t i = from; i < calls.size(); ++i) {
            for (const auto& pattern : changes()) {
                if (calls[i].operation != pattern.operation) continue;
                if (pattern.pathContains.empty() ||
                    (!calls[i].subjects.empty() &&
                     testsupport::containsIgnoringCase(calls[i].subjects.front(), pattern.pathContains))) {
                    n += static_cast<int>(calls[i].count);
                    break;
                }
            }
        }
        return n;
    }();
    return total;
}

class CutWayBack : public testing::TestWithParam<int> {};

TEST_P(CutWayBack, ASecondWayBackFinishesIt) {
    VirtualStoreInstallation installation;
    const Snapshot before = snapshot(installation);
    ASSERT_EQ(installation.update(), RunEnd::Completed);
    installation.scripted.crashOnAny(changes(), GetParam());
    ASSERT_THROW(wayBack(installation), SimulatedCrash);
    EXPECT_EQ(installation.lostFiles(), "");
    EXPECT_EQ(wayBack(installation), RunEnd::Completed) << installation.record();
    expectAsBefore(installation, before);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, CutWayBack, testing::ValuesIn(upTo(changesOfAWayBack(), 1)),
                         [](const testing::TestParamInfo<int>& n) { return "change_" + testsupport::numberName(n.param); });

}  // namespace
