// The moves that bring a VirtualStore copy into the folder and later
// retire it, decided from fingerprints: each state a cut or a failure can
// leave gives the move that goes on from it, and a state the update did not
// make stops it with the file untouched.
#include <gtest/gtest.h>

#include "driver/preflight.hpp"
#include "driver/virtual_store.hpp"
#include "support/file_operation_text.hpp"
#include "support/scripted_platform.hpp"

namespace virtual_store_plan_test {
namespace {

using renovex::BringInAction;
using renovex::FileFingerprint;
using renovex::FileState;
using renovex::RecordedVirtualFile;
using renovex::RetireAction;

const FileFingerprint kLive{4500, 0x11111111u};
const FileFingerprint kStale{750, 0x22222222u};
const FileFingerprint kOther{4500, 0x33333333u};

struct BringInCase {
    const char* name;
    std::optional<FileFingerprint> recordedFolderCopy;
    FileState folderName;
    FileState folderBackup;
    FileState virtualCopy;
    BringInAction expected;
};

TEST(BringInPlan, EachStateGoesOnFromWhereItIs) {
    const std::vector<BringInCase> cases = {
        {"nothing moved yet", kStale, kStale, std::nullopt, kLive, BringInAction::SetAsideFolderCopy},
        {"folder copy aside, live not in yet", kStale, std::nullopt, kStale, kLive, BringInAction::CopyLive},
        {"live in place", kStale, kLive, kStale, kLive, BringInAction::Done},
        {"no folder copy ever", std::nullopt, std::nullopt, std::nullopt, kLive, BringInAction::CopyLive},
        {"no folder copy, live in place", std::nullopt, kLive, std::nullopt, kLive, BringInAction::Done},
        {"identical copies need no backup", kLive, kLive, std::nullopt, kLive, BringInAction::Done},
        {"backup name taken by a stranger", kStale, kStale, kOther, kLive, BringInAction::Stop},
        {"folder file changed since recorded", kStale, kOther, std::nullopt, kLive, BringInAction::Stop},
        {"stranger under the name after the backup", kStale, kOther, kStale, kLive, BringInAction::Stop},
        {"stranger where no folder copy was", std::nullopt, kOther, std::nullopt, kLive, BringInAction::Stop},
        {"live copy changed before it came in", kStale, std::nullopt, kStale, kOther, BringInAction::Stop},
        {"live copy gone before it came in", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         BringInAction::Stop},
        // Brought in, then the VirtualStore copy retired: still done.
        {"live in place, copy retired", kStale, kLive, kStale, std::nullopt, BringInAction::Done},
    };
    for (const BringInCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedVirtualFile file{kLive, c.recordedFolderCopy};
        EXPECT_EQ(renovex::planBringIn(file, c.folderName, c.folderBackup, c.virtualCopy), c.expected);
    }
}

std::string describe(const std::vector<renovex::FileOperation>& operations) {
    std::string text;
    for (const renovex::FileOperation& operation : operations) text += "[" + testsupport::operationText(operation) + "] ";
    return text;
}

// The moves from each state, up to where the file is in place (the
// leftover beside it goes) or to a state the update did not make.
TEST(BringInPlan, TheMovesFromEachStateLeadToTheLiveDataInPlace) {
    using renovex::CopyInChecked;
    using renovex::FileOperation;
    using renovex::RemoveIfPresent;
    using renovex::Rename;
    using renovex::SyncFolder;
    const FileOperation setAside = Rename{"DadosCli.lpd", "DadosCli.lpd.pasta-ant"};
    const FileOperation copyIn = CopyInChecked{"DadosCli.lpd", "DadosCli.lpd.virtual-novo", "DadosCli.lpd", kLive};
    const FileOperation leftover = RemoveIfPresent{"DadosCli.lpd.virtual-novo"};
    struct Case {
        const char* name;
        std::optional<FileFingerprint> recordedFolderCopy;
        FileState folderName;
        FileState folderBackup;
        FileState virtualCopy;
        renovex::BringInMoves expected;
    };
    const std::vector<Case> cases = {
        {"nothing moved yet", kStale, kStale, std::nullopt, kLive,
         {{setAside, SyncFolder{}, copyIn, SyncFolder{}, leftover}, false}},
        {"folder copy aside", kStale, std::nullopt, kStale, kLive, {{copyIn, SyncFolder{}, leftover}, false}},
        {"no folder copy ever", std::nullopt, std::nullopt, std::nullopt, kLive,
         {{copyIn, SyncFolder{}, leftover}, false}},
        {"live in place", kStale, kLive, kStale, kLive, {{leftover}, false}},
        // The folder's copy is safe under its backup name before the stop.
        {"live copy changed before it came in", kStale, kStale, std::nullopt, kOther, {{setAside, SyncFolder{}}, true}},
        {"stranger under the name", kStale, kOther, kStale, kLive, {{}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedVirtualFile file{kLive, c.recordedFolderCopy};
        const renovex::BringInMoves moves =
            renovex::planBringInMoves("DadosCli.lpd", file, c.folderName, c.folderBackup, c.virtualCopy);
        EXPECT_EQ(moves, c.expected) << describe(moves.operations) << (moves.stops ? "stops" : "");
    }
}

TEST(RetirePlan, OnlyTheRecordedCopyIsRenamedAndOnlyOnce) {
    const std::vector<std::tuple<const char*, FileState, FileState, RetireAction>> cases = {
        {"still under its name", kLive, std::nullopt, RetireAction::Retire},
        {"already renamed", std::nullopt, kLive, RetireAction::Done},
        {"written again since it came in", kOther, std::nullopt, RetireAction::Stop},
        {"backup name taken", kLive, kOther, RetireAction::Stop},
        {"gone from both names", std::nullopt, std::nullopt, RetireAction::Stop},
    };
    for (const auto& [name, copy, retired, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(renovex::planRetire(kLive, copy, retired), expected);
    }
}

// The live copy is counted at its own length, and copied in once.
TEST(VirtualStoreSpace, TheLiveCopiesAreCountedNotTheStaleOnes) {
    testsupport::ScriptedPlatform scripted;
    const std::string folder = "C:\\Loja";
    const renovex::InstallationFolder installation{folder};
    scripted.writeFile(folder + "\\DadosCli.lpd", std::vector<std::uint8_t>(375, 0));
    renovex::RecordedUpdate nothing;
    const std::int64_t stale = renovex::spaceNeeded(scripted.platform(), installation, nothing);
    const std::int64_t clients = 375 * 3000;
    const std::int64_t live =
        renovex::spaceNeeded(scripted.platform(), installation, nothing, {{"DadosCli.lpd", clients}});
    // The copy itself, and the converted file at 347 bytes for each of its 3000 records.
    EXPECT_GE(live - stale, clients + 347 * 3000 - 347);
    renovex::RecordedUpdate broughtIn;
    broughtIn.partsDone.insert(renovex::part::kBringIn.name);
    const std::int64_t afterBringingIn =
        renovex::spaceNeeded(scripted.platform(), installation, broughtIn, {{"DadosCli.lpd", clients}});
    EXPECT_LT(afterBringingIn, live);
    EXPECT_GE(live - afterBringingIn, clients);
}

}  // namespace
}  // namespace virtual_store_plan_test
