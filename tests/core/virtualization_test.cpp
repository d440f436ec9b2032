// Which copy the store's program sees, decided from the facts Windows
// decides it from: a table of store PCs, each row naming the live copy, the
// VirtualStore folder and the virtualized version key.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/virtualization.hpp"

namespace virtualization_test {
namespace {

using platform::kHiveCurrentUser;
using platform::kHiveUsers;
using platform::RegistryLocation;
using platform::VirtualizationFacts;
using renovex::chooseCopy;
using renovex::CopyChoice;
using renovex::judgeVirtualization;
using renovex::TakenCopy;

// Given without Wow6432Node: judgeVirtualization adds that part itself when the facts say 64-bit
// Windows, which gives kWowKey, and otherwise leaves it out, which gives kPlainKey.
const std::string kProductKey = "SOFTWARE\\Norvel\\Lumitape";
const std::string kLocal = "C:\\Users\\maria\\AppData\\Local";
const std::string kWowKey = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Wow6432Node\\Norvel\\Lumitape";
const std::string kPlainKey = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Norvel\\Lumitape";

// A Brazilian Windows 10, 64-bit, user account control on, the operator
// running the update herself, Lumitape where the 32-bit installer put it.
VirtualizationFacts storePc() {
    // Rows start from these facts and state only what differs, so a changed verdict can be traced
    // to that difference.
    VirtualizationFacts facts;
    facts.systemVirtualizes = true;
    facts.windows64 = true;
    facts.userAccountControl = true;
    facts.virtualizationPolicy = true;
    // Has three states: true allows redirection, false makes the folder live because the operator
    // runs elevated, and unset, when the token could not be read, is treated as allowed.
    facts.operatorVirtualizationAllowed = true;
    facts.folder = "C:\\Program Files (x86)\\Lúmitape";
    // A folder matches a root without regard to case but only by whole path parts: C:\Program
    // Files Velho is not inside C:\Program Files.
    facts.virtualizedRoots = {"C:\\Program Files", "C:\\Program Files (x86)", "C:\\ProgramData", "C:\\Windows"};
    facts.operatorLocalAppData = kLocal;
    // An empty path puts the VirtualStore key directly under the hive. When another account
    // approved the elevation, the path is the operator's SID under HKEY_USERS, joined to the key
    // with a backslash.
    facts.operatorUserKey = RegistryLocation{kHiveCurrentUser, ""};
    return facts;
}

// The places are judged apart from whether redirection is in force. With account control off,
// inForce is false yet store and key are still named; with the operator's profile out of reach,
// inForce is true and both are empty.
struct Row {
    std::string name;
    std::function<void(VirtualizationFacts&)> change;
    bool inForce;
    std::optional<std::string> store;
    std::optional<RegistryLocation> key;
    std::string because;  // a word of the reason the folder is live ("" when in force)
};

// The mirror keeps the folder's path without its drive. These constants are built from kLocal and
// kWowKey, so they must stay below them: initialisation within a file runs in order of definition.
const std::string kX86Store = kLocal + "\\VirtualStore\\Program Files (x86)\\Lúmitape";
const RegistryLocation kWow{kHiveCurrentUser, kWowKey};

// The version key does not depend on the folder: rows with a folder outside the virtualized roots
// have no store but still expect kWow. RUNASADMIN turns redirection off from the operator's layers
// or the machine's, in upper or mixed case and beside other words.
std::vector<Row> rows() {
    return {
        {"UacOn64Bit", [](VirtualizationFacts&) {}, true, kX86Store, kWow, ""},
        {"UacOff", [](VirtualizationFacts& f) { f.userAccountControl = false; }, false, kX86Store, kWow,
         "controle de conta"},
        {"VirtualizationPolicyOff", [](VirtualizationFacts& f) { f.virtualizationPolicy = false; }, false, kX86Store,
         kWow, "virtualização"},
        {"RunAsAdminForTheOperator", [](VirtualizationFacts& f) { f.operatorLayers = {"~ RUNASADMIN"}; }, false,
         kX86Store, kWow, "administrador"},
        {"RunAsAdminForTheMachine", [](VirtualizationFacts& f) { f.machineLayers = {"WINXPSP3 RunAsAdmin"}; }, false,
         kX86Store, kWow, "administrador"},
        {"OtherLayersOnly", [](VirtualizationFacts& f) { f.operatorLayers = {"~ WINXPSP3 HIGHDPIAWARE"}; }, true,
         kX86Store, kWow, ""},
        {"OperatorRunsElevated", [](VirtualizationFacts& f) { f.operatorVirtualizationAllowed = false; }, false,
         kX86Store, kWow, "administrador"},
        {"OperatorTokenUnread", [](VirtualizationFacts& f) { f.operatorVirtualizationAllowed.reset(); }, true, kX86Store,
         kWow, ""},
        {"FolderOnAnotherVolume",
         [](VirtualizationFacts& f) { f.folder = "D:\\Program Files (x86)\\Lúmitape"; }, false, std::nullopt, kWow,
         "Arquivos de Programas"},
        {"FolderOutsideTheVirtualizedFolders", [](VirtualizationFacts& f) { f.folder = "C:\\Lumitape"; }, false,
         std::nullopt, kWow, "Arquivos de Programas"},
        {"ProgramFiles32BitWindows",
         [](VirtualizationFacts& f) {
             // This fact alone decides the key: the junction row has the same folder on 64-bit
             // Windows and still expects kWow.
             f.windows64 = false;
             f.folder = "C:\\Program Files\\Lúmitape";
         },
         true, kLocal + "\\VirtualStore\\Program Files\\Lúmitape", RegistryLocation{kHiveCurrentUser, kPlainKey}, ""},
        // "C:\Arquivos de Programas" is a junction to "C:\Program Files": the
        // final path is what Windows mirrors.
        {"PortugueseJunctionFollowed", [](VirtualizationFacts& f) { f.folder = "C:\\Program Files\\Lúmitape"; }, true,
         kLocal + "\\VirtualStore\\Program Files\\Lúmitape", kWow, ""},
        {"CaseOfThePathAsTheSystemSpellsIt", [](VirtualizationFacts& f) { f.folder = "c:\\PROGRAM FILES (X86)\\Lúmitape"; },
         true, kLocal + "\\VirtualStore\\PROGRAM FILES (X86)\\Lúmitape", kWow, ""},
        {"AFolderNamedLikeARoot", [](VirtualizationFacts& f) { f.folder = "C:\\Program Files Velho\\Lúmitape"; }, false,
         std::nullopt, kWow, "Arquivos de Programas"},
        {"ProgramData", [](VirtualizationFacts& f) { f.folder = "C:\\ProgramData\\Lumitape"; }, true,
         kLocal + "\\VirtualStore\\ProgramData\\Lumitape", kWow, ""},
        {"WindowsXp", [](VirtualizationFacts& f) { f = VirtualizationFacts{}; }, false, std::nullopt, std::nullopt,
         "VirtualStore"},
        {"AnotherAccountApprovedTheElevation",
         [](VirtualizationFacts& f) { f.operatorUserKey = RegistryLocation{kHiveUsers, "S-1-5-21-1-2-3-1001"}; }, true,
         kX86Store, RegistryLocation{kHiveUsers, "S-1-5-21-1-2-3-1001\\" + kWowKey}, ""},
        {"OperatorsProfileOutOfReach",
         [](VirtualizationFacts& f) {
             f.operatorLocalAppData.reset();
             f.operatorUserKey.reset();
         },
         true, std::nullopt, std::nullopt, ""},
    };
}

TEST(Virtualization, EachStorePcNamesTheLiveCopyItsVirtualStoreAndItsVersionKey) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        VirtualizationFacts facts = storePc();
        row.change(facts);
        const renovex::VirtualizationVerdict verdict = judgeVirtualization(facts, kProductKey);
        EXPECT_EQ(verdict.inForce, row.inForce);
        EXPECT_EQ(verdict.store, row.store);
        EXPECT_EQ(verdict.versionKey, row.key);
        // An empty word is compared exactly, since find with an empty string succeeds on any text
        // and would prove nothing.
        if (row.because.empty()) {
            EXPECT_EQ(verdict.folderBecause, "");
        } else {
            EXPECT_NE(verdict.folderBecause.find(row.because), std::string::npos) << verdict.folderBecause;
        }
    }
}

// Whether redirection is in force chooses the copy, never the time: in force, the VirtualStore
// copy wins if it exists, otherwise the folder's is taken. The time only sets the flag, true when
// the copy left behind is newer.
TEST(Virtualization, TheCopyTakenIsTheOneTheProgramSeesAndANewerOneLeftBehindIsTold) {
    struct Case {
        const char* name;
        bool inForce;
        std::optional<std::int64_t> folder;
        std::optional<std::int64_t> store;
        CopyChoice expected;
    };
    // In force with 300 in the folder and 200 in the store, the store is taken and the flag set;
    // 200 against 200 leaves it unset, as newer is strict. Not in force, the folder is chosen even
    // without the file, so the choice does not prove that the copy exists.
    const std::vector<Case> cases = {
        {"in force, copy newer", true, 100, 200, {TakenCopy::VirtualStore, false}},
        {"in force, copy older than the folder's", true, 300, 200, {TakenCopy::VirtualStore, true}},
        {"in force, same time", true, 200, 200, {TakenCopy::VirtualStore, false}},
        {"in force, only the copy", true, std::nullopt, 200, {TakenCopy::VirtualStore, false}},
        {"in force, no copy", true, 100, std::nullopt, {TakenCopy::Folder, false}},
        {"stale copy older", false, 300, 200, {TakenCopy::Folder, false}},
        {"copy not in force but newer", false, 100, 200, {TakenCopy::Folder, true}},
        {"copy not in force, folder without the file", false, std::nullopt, 200, {TakenCopy::Folder, true}},
        {"no copy at all", false, 100, std::nullopt, {TakenCopy::Folder, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseCopy(c.inForce, c.folder, c.store), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace virtualization_test
