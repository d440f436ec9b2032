// The way back's plan for the update's VirtualStore work, case by case: the
// update's copies set aside or back under their names, copies the store's
// program wrote there since, the folder's own copies, stale copies, copies
// that cannot be read, another account's VirtualStore, a second way back.
// Each case is planned from a complete look made here, and again from the
// way back's own look at the same files on the scripted platform.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "planned_folder.hpp"
#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"
#include "common/update_files.hpp"
#include "driver/virtual_store.hpp"
#include "support/test_names.hpp"
#include "wayback/undo_problem_texts.hpp"
#include "wayback/virtual_undo.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace virtual_undo_plan_test {

using renovex::RecordedUpdate;
using renovex::UndoProblemKind;
using renovex::VirtualUndoPlan;
using testsupport::Bytes;
using waybacktest::fingerprintOf;

// The path is the operator's AppData\Local, then VirtualStore, then the installation folder
// without its drive. It goes into the record and also receives the scripted files, so it must stay
// in step with facts.folder and facts.operatorLocalAppData in FromTheWayBacksOwnLook.
const std::string kStore = "C:\\Users\\operador\\AppData\\Local\\VirtualStore\\Program Files\\Lúmitape";
// The plan tells copies apart by fingerprint, so these six contents must differ from one another.
// If kLater equalled kLive, for example, a later copy would count as the update's own.
const Bytes kLive = testsupport::bytesOf("dados do VirtualStore");
const Bytes kFolderCopy = testsupport::bytesOf("dados da pasta, da instalação");
const Bytes kConverted = testsupport::bytesOf("dados convertidos");
const Bytes kStale = testsupport::bytesOf("cópia antiga");
const Bytes kLater = testsupport::bytesOf("gravado depois");
const Bytes kOther = testsupport::bytesOf("outra coisa");

// The contents of one directory before planning, used for the VirtualStore and for the
// installation folder alike. A name in neither member is an absent file.
struct Place {
    std::map<std::string, Bytes> files;
    // Names whose reading fails. This wins over the bytes in files, so a case lists such a file in
    // both: it exists, but its contents cannot be compared.
    std::set<std::string> unreadable = {};
};

// One row of the table: the record and the two places go in, and planned is the whole plan
// expected from both tests.
struct Case {
    std::string name;
    RecordedUpdate recorded;
    Place store;
    Place folder;
    bool foreign = false;  // the recorded VirtualStore is another account's
    VirtualUndoPlan planned;
};

// gtest finds this by argument-dependent lookup, so it must stay in Case's namespace. Without it a
// failing case would be printed as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Starts from one recorded run with the operator's VirtualStore and calls fill last, so that a
// case can add to these values or replace them.
RecordedUpdate recordOf(const std::function<void(RecordedUpdate&)>& fill) {
    RecordedUpdate recorded;
    recorded.present = true;
    recorded.runs = 1;
    recorded.virtualStore = renovex::record::VirtualStore{kStore, "operador"};
    fill(recorded);
    return recorded;
}

// DadosCli.lpd's live data brought in from the VirtualStore over the folder's own copy.
void clientsBroughtIn(RecordedUpdate& recorded) {
    // The first fingerprint is the live data's, the second that of the copy the folder held before
    // the update. The second may be std::nullopt, when the folder had no copy.
    recorded.virtualFiles["DadosCli.lpd"] = {fingerprintOf(kLive), fingerprintOf(kFolderCopy)};
}
void clientsStale(RecordedUpdate& recorded) {
    // A stale copy has one fingerprint and says nothing of the folder, which is why the stale
    // cases can leave the folder empty and expect no folder problem.
    recorded.staleVirtualFiles["DadosCli.lpd"] = fingerprintOf(kStale);
}

// The update's end: the live data set aside in the VirtualStore, the
// folder's copy kept as its backup, the converted data under the name.
Place storeAfterUpdate() { return {{{"DadosCli.lpd.virtual-ant", kLive}}}; }
Place folderAfterUpdate() { return {{{"DadosCli.lpd.pasta-ant", kFolderCopy}, {"DadosCli.lpd", kConverted}}}; }

// Fills in the store path that most expected plans share. The two cases where no store of the
// operator's is planned for build their VirtualUndoPlan directly, leaving the path empty.
VirtualUndoPlan planOf(const std::function<void(VirtualUndoPlan&)>& fill) {
    VirtualUndoPlan plan;
    plan.store = kStore;
    fill(plan);
    return plan;
}
void clientsGoBack(VirtualUndoPlan& plan) { plan.files = {"DadosCli.lpd"}; }

std::vector<Case> cases() {
    // The expected problems carry the failure's own text, taken from the same unreadableFailure()
    // that both kinds of look report.
    const std::string denied = waybacktest::unreadableFailure().description();
    std::vector<Case> all = {
        {"BroughtInAsTheUpdateLeftIt", recordOf(clientsBroughtIn), storeAfterUpdate(), folderAfterUpdate(), false,
         planOf(clientsGoBack)},
        {"TheCopyBackUnderItsNameAlready", recordOf(clientsBroughtIn), {{{"DadosCli.lpd", kLive}}},
         folderAfterUpdate(), false, planOf(clientsGoBack)},
        {"TheSetAsideCopyIsNoLongerTheLiveData", recordOf(clientsBroughtIn), {{{"DadosCli.lpd.virtual-ant", kOther}}},
         folderAfterUpdate(), false, planOf([](VirtualUndoPlan& plan) {
             // kOther matches no recorded fingerprint and nothing stands under DadosCli.lpd
             // itself, so no copy of the live data is left to put back. The problem bears the
             // plain name, not the .virtual-ant one.
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::VirtualCopyNotAsRecorded, {}}};
         })},
        {"ALaterCopyStepsAsideAndTheLiveDataComeBack", recordOf(clientsBroughtIn),
         {{{"DadosCli.lpd", kLater}, {"DadosCli.lpd.virtual-ant", kLive}}}, folderAfterUpdate(), false,
         planOf([](VirtualUndoPlan& plan) {
             // The same name is expected in both lists: kLater holds the name that the set-aside
             // kLive needs, so it has to move to DadosCli.lpd.depois for the live data to return.
             plan.laterCopies = {"DadosCli.lpd"};
             plan.files = {"DadosCli.lpd"};
         })},
        // Neither kept nor taken for the update's copy: nothing may change.
        {"ALaterCopyWhoseKeptNameIsTaken", recordOf(clientsBroughtIn),
         {{{"DadosCli.lpd", kLater}, {"DadosCli.lpd.virtual-ant", kLive}, {"DadosCli.lpd.depois", kOther}}},
         folderAfterUpdate(), false, planOf([](VirtualUndoPlan& plan) {
             // The set-aside copy still holds kLive, yet the second problem is expected as well,
             // because the name is occupied by bytes that are not the recorded ones and cannot
             // step aside.
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::LaterVirtualCopyNameTaken, {}},
                              {"DadosCli.lpd", UndoProblemKind::VirtualCopyNotAsRecorded, {}}};
         })},
        {"ACopyOfAFileTheUpdateNeverFoundThereIsALaterOne", recordOf(clientsBroughtIn),
         {{{"DadosCli.lpd.virtual-ant", kLive}, {"DadosLoc.lpd", kLater}}}, folderAfterUpdate(), false,
         planOf([](VirtualUndoPlan& plan) {
             // DadosLoc.lpd is in neither recorded map, so a copy under that name in the
             // VirtualStore cannot be the update's, whatever its contents.
             plan.laterCopies = {"DadosLoc.lpd"};
             plan.files = {"DadosCli.lpd"};
         })},
        // An earlier way back put the backup back under the name.
        {"TheFoldersCopyBackUnderItsName", recordOf(clientsBroughtIn), storeAfterUpdate(),
         {{{"DadosCli.lpd", kFolderCopy}}}, false, planOf(clientsGoBack)},
        {"TheFoldersCopyGone", recordOf(clientsBroughtIn), storeAfterUpdate(), {{{"DadosCli.lpd", kConverted}}}, false,
         planOf([](VirtualUndoPlan& plan) {
             // The folder holds just kConverted, which is not the recorded kFolderCopy, and the
             // backup is absent. The store's copy is intact, but files stays empty all the same.
             plan.problems = {{"DadosCli.lpd.pasta-ant", UndoProblemKind::FolderCopyNotAsRecorded, {}}};
         })},
        {"TheFoldersCopyDamaged", recordOf(clientsBroughtIn), storeAfterUpdate(),
         {{{"DadosCli.lpd.pasta-ant", kOther}, {"DadosCli.lpd", kFolderCopy}}}, false,
         planOf([](VirtualUndoPlan& plan) {
             // The right bytes under the name do not make up for a backup that exists with the
             // wrong ones. They suffice when there is no backup, as in
             // TheFoldersCopyBackUnderItsName.
             plan.problems = {{"DadosCli.lpd.pasta-ant", UndoProblemKind::FolderCopyNotAsRecorded, {}}};
         })},
        // The folder had the live data itself: it has no copy of its own to check.
        {"TheFolderHeldTheLiveDataToo",
         recordOf([](RecordedUpdate& recorded) {
             recorded.virtualFiles["DadosCli.lpd"] = {fingerprintOf(kLive), fingerprintOf(kLive)};
         }),
         storeAfterUpdate(), {}, false, planOf(clientsGoBack)},
        {"TheFolderHadNoCopy",
         recordOf([](RecordedUpdate& recorded) {
             recorded.virtualFiles["DadosCli.lpd"] = {fingerprintOf(kLive), std::nullopt};
         }),
         storeAfterUpdate(), {{{"DadosCli.lpd", kConverted}}}, false, planOf(clientsGoBack)},
        {"ACopyThatCannotBeRead", recordOf(clientsBroughtIn),
         {{{"DadosCli.lpd", kLive}}, {"DadosCli.lpd"}}, folderAfterUpdate(), false,
         planOf([&](VirtualUndoPlan& plan) {
             // One failed read gives two problems with the same text. The bytes are kLive, but
             // unread they cannot be recognised, so the copy is not listed among the files to put
             // back.
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::VirtualCopyUnreadable, denied},
                              {"DadosCli.lpd", UndoProblemKind::Unreadable, denied}};
         })},
        {"AFolderBackupThatCannotBeRead", recordOf(clientsBroughtIn), storeAfterUpdate(),
         {folderAfterUpdate().files, {"DadosCli.lpd.pasta-ant"}}, false, planOf([&](VirtualUndoPlan& plan) {
             // Here the problem names the data file, while a backup that is readable but wrong is
             // reported under its .pasta-ant name.
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::Unreadable, denied}};
         })},
        {"AStaleCopySetAside", recordOf(clientsStale), {{{"DadosCli.lpd.virtual-ant", kStale}}}, {}, false,
         planOf(clientsGoBack)},
        {"AStaleCopyDamaged", recordOf(clientsStale), {{{"DadosCli.lpd.virtual-ant", kOther}}}, {}, false,
         planOf([](VirtualUndoPlan& plan) {
             plan.problems = {{"DadosCli.lpd", UndoProblemKind::VirtualCopyNotAsRecorded, {}}};
         })},
        // A second way back: the copy is the update's, under its name again.
        {"PutBackByAnEarlierWayBack",
         recordOf([](RecordedUpdate& recorded) {
             clientsBroughtIn(recorded);
             // This mark makes the difference from TheCopyBackUnderItsNameAlready, where the store
             // looks the same but the file is still planned. Likewise virtualVersionPutBack keeps
             // the version out of this plan, although a previous one is on record.
             recorded.wayBack.virtualFilesPutBack = {"DadosCli.lpd"};
             recorded.previousVirtualVersion = std::optional<std::string>("1.1.0");
             recorded.wayBack.virtualVersionPutBack = true;
         }),
         {{{"DadosCli.lpd", kLive}}}, {{{"DadosCli.lpd", kFolderCopy}}}, false, planOf([](VirtualUndoPlan&) {})},
        // Nothing is looked at there; the version in the operator's own key still goes back.
        {"AnotherAccountsVirtualStore",
         recordOf([](RecordedUpdate& recorded) {
             clientsBroughtIn(recorded);
             recorded.previousVirtualVersion = std::optional<std::string>("1.1.0");
         }),
         storeAfterUpdate(), folderAfterUpdate(), true, [] {
             VirtualUndoPlan plan;
             plan.version = true;
             plan.problems = {{kStore, UndoProblemKind::ForeignVirtualStore, {}}};
             return plan;
         }()},
        {"NoVirtualStoreOnRecord", [] {
             // recordOf sets a VirtualStore for every record, so it is taken away afterwards. The
             // expected plan is then the default one, with nothing to do and no problem.
             RecordedUpdate recorded = recordOf([](RecordedUpdate&) {});
             recorded.virtualStore.reset();
             return recorded;
         }(),
         {}, {}, false, VirtualUndoPlan{}},
    };
    return all;
}

// Text for a failed comparison, one line per step or problem. The store path is not part of it.
std::string describe(const VirtualUndoPlan& plan) {
    std::ostringstream text;
    for (const std::string& name : plan.laterCopies) text << "keep later " << name << "\n";
    for (const std::string& name : plan.files) text << "put back " << name << "\n";
    if (plan.version) text << "version\n";
    for (const std::string& problem : renovex::problemTexts(plan.problems)) text << "problem: " << problem << "\n";
    return text.str();
}

// Every name the plan may meet, in both places.
renovex::VirtualStoreSnapshot completeSnapshotOf(const Case& c) {
    const platform::Failure failure = waybacktest::unreadableFailure();
    const renovex::ReadFailure readFailure{failure.number(), failure.description()};
    // Gives one of three answers: the read failure, a default FileState for an absent file, or a
    // FileState with the fingerprint. Unreadable is tested first because such a file is also in
    // files.
    const auto stateIn = [&](const Place& place, const std::string& name) -> renovex::Looked<renovex::FileState> {
        if (place.unreadable.count(name) != 0) return readFailure;
        const auto found = place.files.find(name);
        if (found == place.files.end()) return renovex::FileState();
        return renovex::FileState(fingerprintOf(found->second));
    };
    renovex::VirtualStoreSnapshot snapshot;
    snapshot.operatorsStore = !c.foreign;
    for (const std::string& name : renovex::virtualizedDataFiles()) {
        for (const std::string& at : {name, renovex::virtualCopyBackupName(name)}) snapshot.store[at] = stateIn(c.store, at);
        for (const std::string& at : {name, renovex::folderCopyBackupName(name)}) {
            snapshot.folder[at] = stateIn(c.folder, at);
        }
        const std::string kept = renovex::keptName(name);
        // For the .depois name presence is enough, so its contents are not looked at. A free name
        // gets an explicit false rather than no entry.
        snapshot.storeTaken[kept] = c.store.files.count(kept) != 0;
    }
    return snapshot;
}

class VirtualUndoPlanCase : public testing::TestWithParam<Case> {};

TEST_P(VirtualUndoPlanCase, FromACompleteLook) {
    const VirtualUndoPlan planned = renovex::planVirtualUndo(completeSnapshotOf(GetParam()), GetParam().recorded);
    EXPECT_EQ(planned, GetParam().planned) << describe(planned);
}

TEST_P(VirtualUndoPlanCase, FromTheWayBacksOwnLook) {
    const Case& c = GetParam();
    testsupport::ScriptedPlatform scripted;
    platform::VirtualizationFacts facts;
    facts.systemVirtualizes = true;
    facts.userAccountControl = true;
    facts.virtualizationPolicy = true;
    facts.operatorVirtualizationAllowed = true;
    facts.folder = "C:\\Program Files\\Lúmitape";
    facts.virtualizedRoots = {"C:\\Program Files"};
    // With the other account's directory, the recorded kStore no longer lies under the operator's
    // own AppData\Local, which is what makes the store foreign in this test.
    facts.operatorLocalAppData = c.foreign ? "C:\\Users\\outro\\AppData\\Local" : "C:\\Users\\operador\\AppData\\Local";
    facts.operatorUserKey = platform::RegistryLocation{platform::kHiveCurrentUser, ""};
    scripted.setVirtualization(facts);
    const auto place = [&](const std::string& folder, const Place& files) {
        scripted.makeFolder(folder);
        for (const auto& [name, bytes] : files.files) scripted.writeFile(folder + "\\" + name, bytes);
        for (const std::string& name : files.unreadable) {
            // The file is written first and its opening then made to fail, so the look meets a
            // file that exists but cannot be read.
            scripted.failOn("openForReading", folder + "\\" + name, 1, true, waybacktest::unreadableFailure());
        }
    };
    place(kStore, c.store);
    place(waybacktest::kPlannedFolder, c.folder);
    const renovex::VirtualStoreSnapshot looked =
        renovex::takeVirtualStoreSnapshot(scripted.platform(), waybacktest::kPlannedInstallation, c.recorded);
    // Planning from the real look also checks that it covers each name the plan needs, since a
    // missing entry throws instead of passing for an absent file.
    const VirtualUndoPlan planned = renovex::planVirtualUndo(looked, c.recorded);
    EXPECT_EQ(planned, c.planned) << describe(planned);
}

// Both tests above run for every row, so a new case must hold for the hand-made look and the
// scripted one.
INSTANTIATE_TEST_SUITE_P(Plans, VirtualUndoPlanCase, testing::ValuesIn(cases()), testsupport::ByName());

// A look that lacks a name the plan meets is the program's fault, never an absent copy.
TEST(VirtualUndoPlan, ANameTheLookLeftOutIsNeverTakenForAnAbsentCopy) {
    Case c{"", recordOf(clientsBroughtIn), storeAfterUpdate(), folderAfterUpdate(), false, {}};
    renovex::VirtualStoreSnapshot incomplete = completeSnapshotOf(c);
    // The same record and places plan without a problem in BroughtInAsTheUpdateLeftIt, so the
    // throw can come only from this erased entry. An absent copy would have had a default
    // FileState here.
    incomplete.store.erase("DadosCli.lpd.virtual-ant");
    EXPECT_THROW(static_cast<void>(renovex::planVirtualUndo(incomplete, c.recorded)), std::logic_error);
}

}  // namespace virtual_undo_plan_test
