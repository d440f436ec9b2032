// What a run does with each file, decided from the record and the files'
// fingerprints alone: every case a row, no disk.
#include <gtest/gtest.h>

#include "common/resume_plan.hpp"
#include "conversion/converted_file.hpp"

namespace {

namespace record = renovex::record;
using renovex::ConversionAction;
using renovex::FileFingerprint;
using renovex::FileState;
using renovex::RecordedUpdate;
using renovex::SetAsideAction;

// The lengths repeat on purpose: kOther is as long as kConverted and kOldBackup as long as
// kOriginal, so a decision that looked at the length alone would take one for the other.
const FileFingerprint kOriginal{375, 0x11111111u};
const FileFingerprint kConverted{347, 0x22222222u};
const FileFingerprint kOther{347, 0x33333333u};
const FileFingerprint kOldBackup{375, 0x44444444u};

// The events are folded as they are, without passing through text, so a row fails only for the
// plan's sake and not for the line format's.
RecordedUpdate recordOf(const std::vector<record::Event>& events) { return renovex::foldEvents(events); }

// A start as older records wrote it, without the source's fingerprint.
const record::Passe kStart{"DadosCli.lpd", "DadosCli.lpd", 10, 8, std::nullopt};
// With the source's fingerprint in the start, the original can be recognised even when no later
// line names it. kStart leaves that to the Convertido line.
const record::Passe kStartKnown{"DadosCli.lpd", "DadosCli.lpd", 10, 8, kOriginal};
const record::Convertido kWhole{"DadosCli.lpd", kOriginal, kConverted, 0};
// It differs from kWhole only in the last number, the errors ignored. One is enough for the
// converted file not to be kept.
const record::Convertido kWithErrors{"DadosCli.lpd", kOriginal, kConverted, 1};

struct ConversionCase {
    const char* name;
    std::vector<record::Event> events;
    // An empty state means that no file stands under that name.
    FileState data, temporary, backup;
    ConversionAction action;
    // Looked at only for the actions that read or move a file, so the rows that skip, stop or mark
    // done leave it at its default.
    bool fromBackup = false;
    // True expects the memo store to go back to the lengths of the recorded start, 10 and 8 in
    // these rows.
    bool memosBack = false;
};

TEST(ResumePlan, ConversionsFollowTheFilesAndTheirFingerprints) {
    using A = ConversionAction;
    // The files decide how far the renames went. With kStart and kWhole recorded, no data file,
    // kConverted as the temporary and kOriginal as the backup, the first rename is done and only
    // the second is left: FinishRenames, from the backup. When a later pass has begun at 50 and
    // 16, going back to 10 and 8 would cut off what was stored since, so the memos stay. With
    // kOther under the name and kOldBackup as the backup the answer is Stop, although the
    // temporary is the right conversion, because the original is nowhere.
    const std::vector<ConversionCase> cases = {
        {"never begun", {}, kOriginal, std::nullopt, kOldBackup, A::Convert},
        {"cut while converting: nothing moved yet", {kStart}, kOriginal, kOther, kOldBackup, A::Convert, false, true},
        {"converted, no rename yet", {kStart, kWhole}, kOriginal, kConverted, kOldBackup, A::FinishRenames},
        {"converted, original already the backup", {kStart, kWhole}, std::nullopt, kConverted, kOriginal,
         A::FinishRenames, true},
        {"converted and in place, end not recorded", {kStart, kWhole}, kConverted, std::nullopt, kOriginal,
         A::MarkDone},
        {"done", {kStart, kWhole, record::Feito{"DadosCli.lpd"}}, kConverted, std::nullopt, kOriginal, A::Skip},
        {"converted file damaged before the renames", {kStart, kWhole}, kOriginal, kOther, std::nullopt,
         A::Convert, false, true},
        {"converted with an ignored error, in place: again from the backup", {kStart, kWithErrors}, kConverted,
         std::nullopt, kOriginal, A::Convert, true, true},
        {"converted with an ignored error, renames not done", {kStart, kWithErrors}, kOriginal, kConverted,
         std::nullopt, A::Convert, false, true},
        {"a later pass began since: memos stay", {kStart, kWithErrors, record::Passe{"DadosDep.lpd", "DadosDep.lpd", 50, 16, std::nullopt}},
         kConverted, std::nullopt, kOriginal, A::Convert, true, false},
        {"the original under both names: from the backup", {kStart, kWhole}, kOriginal, std::nullopt, kOriginal,
         A::Convert, true, true},
        {"the original nowhere", {kStart, kWhole}, kOther, kConverted, kOldBackup, A::Stop},
        {"done, whatever became of the backup since", {kStart, kWhole, record::Feito{"DadosCli.lpd"}},
         kConverted, std::nullopt, kOther, A::Skip},
        // The start's fingerprint finds the original, also when the lines after it are lost.
        {"start known, cut while converting", {kStartKnown}, kOriginal, kOther, kOldBackup, A::Convert, false, true},
        {"start known, its end lost after the renames", {kStartKnown}, kConverted, std::nullopt, kOriginal,
         A::Convert, true, true},
        {"start known, the original changed since", {kStartKnown}, kOther, std::nullopt, kOldBackup, A::Stop},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The three states go in by position: the data file, the temporary, the backup. They share
        // one type, so the compiler would not notice a swap.
        const renovex::ConversionPlan plan =
            renovex::planConversion(recordOf(c.events), "DadosCli.lpd", {c.data, c.temporary, c.backup});
        EXPECT_EQ(plan.action, c.action);
        if (c.action == A::Convert || c.action == A::FinishRenames) {
            EXPECT_EQ(plan.fromBackup, c.fromBackup);
        }
        // Checked for every action: a plan that skips, stops or only finishes renames must not ask
        // for the memo store to be cut.
        EXPECT_EQ(plan.memosBackTo.has_value(), c.memosBack);
        if (c.memosBack) {
            // kStart serves for the rows with kStartKnown too, since both carry the same two
            // lengths.
            EXPECT_EQ(plan.memosBackTo->memoTexts, kStart.memoTexts);
            EXPECT_EQ(plan.memosBackTo->memoIndex, kStart.memoIndex);
        }
    }
}

struct SetAsideCase {
    const char* name;
    // A reference, so a row must name an object that outlives the table, as the two constants
    // bound in the test do.
    const renovex::SetAsideFileName& file;
    std::vector<record::Event> events;
    FileState atName, atBackup;
    SetAsideAction action;
};

TEST(ResumePlan, SetAsideFilesFollowTheRecordedOriginal) {
    using A = SetAsideAction;
    const renovex::SetAsideFileName& program = renovex::kPreviousProgram;
    // The two files differ in what becomes of an old backup found at the first look: the program's
    // is deleted first, while the shipped file's is left where it is and the plan is still
    // SetAside.
    const renovex::SetAsideFileName& shipped = renovex::kShippedMidFile;
    // The announcement comes before the rename and says nothing of whether it happened. Where
    // kOriginal is found tells that: under the name, the rename is still to do; at the backup
    // name, it is done; at neither, the plan stops.
    const record::Guardando announced{"Lumitape.exe", "Lumitape110.bin", kOriginal};
    // In the row with Ausente a file stands under the name, yet the plan is NothingThere. Setting
    // it aside would keep the update's own file as if it were the original.
    const std::vector<SetAsideCase> cases = {
        {"first look, there, no old backup", program, {}, kOriginal, std::nullopt, A::SetAside},
        {"first look, there: the program's old backup goes first", program, {}, kOriginal, kOldBackup,
         A::DeleteOldBackupThenSetAside},
        {"first look, there: another file's old backup stays in the way", shipped, {}, kOriginal, kOldBackup,
         A::SetAside},
        {"first look, absent", program, {}, std::nullopt, kOldBackup, A::NothingThere},
        {"announced, rename not done", program, {announced}, kOriginal, kOldBackup, A::DeleteOldBackupThenSetAside},
        {"announced, rename not done, the backup name free", program, {announced}, kOriginal, std::nullopt,
         A::SetAside},
        {"renamed: the name now holds the new program", program, {announced}, kConverted, kOriginal, A::AlreadyAside},
        {"renamed, the name still empty", program, {announced}, std::nullopt, kOriginal, A::AlreadyAside},
        {"absent at the first look: what is there now is the update's", program, {record::Ausente{"Lumitape.exe"}},
         kConverted, std::nullopt, A::NothingThere},
        {"the original nowhere", program, {announced}, kConverted, kOther, A::Stop},
    };
    for (const SetAsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state under the file's own name goes first and the one at its backup name second.
        EXPECT_EQ(renovex::planSetAside(recordOf(c.events), c.file, c.atName, c.atBackup), c.action);
    }
}

TEST(ResumePlan, ARecordedOriginalIsNeverReplaced) {
    // Both kinds of original are recorded here, a file set aside and a converted one. kStart has
    // no fingerprint, so the client file's original is known from kWhole alone.
    const RecordedUpdate recorded = recordOf({record::Guardando{"Lumitape.exe", "Lumitape110.bin", kOriginal},
                                              kStart, kWhole});
    struct Case {
        const char* name;
        std::string file;
        FileState state;
        bool mayReplace;
    };
    // A refusal needs both the name and the fingerprint to match. The same kOriginal under
    // Config.ini may be replaced, since no event names that file, and another fingerprint under a
    // guarded name may be replaced too. DadosCli.ant is guarded although no event here names it:
    // the backup name follows from the converted file.
    const std::vector<Case> cases = {
        {"the previous program under its name", "Lumitape.exe", kOriginal, false},
        {"the previous program at its backup name", "Lumitape110.bin", kOriginal, false},
        {"an older backup", "Lumitape110.bin", kOldBackup, true},
        {"the new program", "Lumitape.exe", kConverted, true},
        {"the client file's original", "DadosCli.lpd", kOriginal, false},
        {"the client file's original as its backup", "DadosCli.ant", kOriginal, false},
        {"an older client backup", "DadosCli.ant", kOldBackup, true},
        {"nothing there", "DadosCli.ant", std::nullopt, true},
        {"a file the record says nothing of", "Config.ini", kOriginal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::mayReplace(recorded, c.file, c.state), c.mayReplace);
    }
}

TEST(ResumePlan, AFileInTheWayGoesOnlyWhenTheRecordProvesItTheUpdatesOwn) {
    using A = renovex::InTheWayAction;
    // The count of these start events is what makes a run the first or a resumed one: one in the
    // list is a first run, two a resumed one.
    const record::Inicio run{"01/02/2026", "C:\\Lumitape", std::nullopt};
    // Written when an older backup is found, so that a later run can still tell that this very
    // file was there before.
    const record::Encontrado foundFirst{"DadosCli.ant", kOldBackup};
    const std::string notAccounted = renovex::backupNotAccountedText("DadosCli.ant", "DadosCli.lpd");
    const std::string notConverted = renovex::notConvertedByThisUpdateText("DadosCli.lpd");
    struct Case {
        const char* name;
        std::vector<record::Event> events;
        std::string inTheWay;
        std::optional<FileFingerprint> original;
        FileState state;
        A action;
        std::string text;
    };
    // On a first run an older backup may go without a line that names it. On a resumed run it goes
    // only when an Encontrado line carries the same fingerprint; otherwise it is kept, with a text
    // for the operator. The last row passes no original from the caller, and the record's own
    // knowledge of kOriginal must still keep the file.
    const std::vector<Case> cases = {
        {"nothing there", {run, kStartKnown}, "DadosCli.ant", kOriginal, std::nullopt, A::Clear, ""},
        {"the original itself", {run, run, kStartKnown}, "DadosCli.ant", kOriginal, kOriginal, A::Clear, ""},
        {"first run: an older backup", {run, kStartKnown}, "DadosCli.ant", kOriginal, kOldBackup, A::Delete, ""},
        {"resumed: the older backup the first run found", {run, foundFirst, run, kStartKnown}, "DadosCli.ant",
         kOriginal, kOldBackup, A::Delete, ""},
        {"resumed: a backup the record says nothing of", {run, run, kStartKnown}, "DadosCli.ant", kOriginal,
         kOldBackup, A::Keep, notAccounted},
        {"resumed: the converted file this update made", {run, kStartKnown, kWhole, run}, "DadosCli.lpd", kOriginal,
         kConverted, A::Delete, ""},
        {"resumed: a converted file this update did not make", {run, kStartKnown, kWhole, run}, "DadosCli.lpd",
         kOriginal, kOther, A::Keep, notConverted},
        {"first run: the recorded original, whatever the caller knows", {run, kStartKnown}, "DadosCli.ant",
         std::nullopt, kOriginal, A::Keep, notAccounted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const renovex::InTheWayPlan plan =
            renovex::planInTheWay(recordOf(c.events), c.inTheWay, "DadosCli.lpd", c.original, c.state);
        EXPECT_EQ(plan.action, c.action);
        // Compared in every row, so a plan that clears or deletes must leave the text empty.
        EXPECT_EQ(plan.keptText, c.text);
    }
}

// A conversion's start: the line it writes first (where it reads from, that
// file's fingerprint, the memo store's lengths now or a redo's own, to
// which the memo store goes back), or the box for a file it leaves alone.
TEST(ResumePlan, AConversionStartsWithItsLineOrTheBoxThatNamesTheFileLeftAlone) {
    using A = ConversionAction;
    const record::Inicio run{"01/02/2026", "C:\\Lumitape", std::nullopt};
    const renovex::ConvertedFileNames names(renovex::InstallationFolder("C:\\Lumitape"), "DadosCli", "lpd");
    // The lengths default to 0 for the rows that take them at the time of the start or have no
    // memo store. Only a redo gives the recorded 10 and 8.
    const auto line = [](const char* from, FileState source, std::int64_t texts = 0, std::int64_t index = 0) {
        return record::Passe{"DadosCli.lpd", from, texts, index, source};
    };
    // The action is not set here, only in the stopped plan below, so these rows compare against
    // the type's default action.
    const auto converting = [](record::Passe start, bool fromBackup, bool lengthsNow, bool memosBack) {
        renovex::ConversionStartPlan plan;
        plan.fromBackup = fromBackup;
        plan.start = std::move(start);
        plan.memoLengthsNow = lengthsNow;
        plan.memosBack = memosBack;
        return plan;
    };
    const auto stopped = [](std::string text) {
        renovex::ConversionStartPlan plan;
        plan.action = A::Stop;
        plan.stopText = std::move(text);
        return plan;
    };
    struct Case {
        const char* name;
        std::vector<record::Event> events;
        FileState data, temporary, backup;
        // Without a memo store there are no lengths to take, so the plan must not ask for them.
        bool withMemos;
        renovex::ConversionStartPlan plan;
    };
    // Take the redo after an ignored error: the data name holds kConverted and the backup
    // kOriginal, so the new start reads from DadosCli.ant, repeats the recorded 10 and 8 and sends
    // the memo store back to them. In the row with the new layout kStart has no fingerprint, so
    // nothing proves the file of 347 * 3 = 1041 bytes to be the original, and converting it would
    // convert it a second time.
    const std::vector<Case> cases = {
        {"first run", {run}, kOriginal, std::nullopt, std::nullopt, true,
         converting(line("DadosCli.lpd", kOriginal), false, true, false)},
        {"first run, no memo store", {run}, kOriginal, std::nullopt, std::nullopt, false,
         converting(line("DadosCli.lpd", kOriginal), false, false, false)},
        // The installation never had it: the empty file opened is its original.
        {"first run, no data file", {run}, std::nullopt, std::nullopt, std::nullopt, true,
         converting(line("DadosCli.lpd", std::nullopt), false, true, false)},
        {"a redo of the last start: its memos go", {run, kStart, run}, kOriginal, kOther, std::nullopt, true,
         converting(line("DadosCli.lpd", kOriginal, 10, 8), false, false, true)},
        {"again from the backup after an ignored error", {run, kStart, kWithErrors, run}, kConverted, std::nullopt,
         kOriginal, true, converting(line("DadosCli.ant", kOriginal, 10, 8), true, false, true)},
        {"resumed: a data file already in the new layout", {run, kStart, run}, FileFingerprint{347 * 3, 1},
         std::nullopt, std::nullopt, true, stopped(renovex::notConvertedByThisUpdateText("DadosCli.lpd"))},
        {"the original nowhere", {run, kStart, kWhole, run}, kOther, kConverted, kOldBackup, true,
         stopped(renovex::originalMissingText("DadosCli.lpd", "DadosCli.ant"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole plan is compared, so a stopped plan must also leave the start line and the
        // flags untouched.
        EXPECT_EQ(renovex::planConversionStart(recordOf(c.events), names, {c.data, c.temporary, c.backup}, c.withMemos),
                  c.plan);
    }
}

// The moves that put a converted file in place: a file in the way that the
// record proves the update's own goes once its line is written, one it
// does not prove stays and nothing moves, and the renames end with a sync.
TEST(ResumePlan, PuttingAConvertedFileInPlaceDeletesOnlyWhatItsLineRecords) {
    using renovex::Proceed;
    using renovex::RecordLine;
    const record::Inicio run{"01/02/2026", "C:\\Lumitape", std::nullopt};
    const renovex::ConvertedFileNames names(renovex::InstallationFolder("C:\\Lumitape"), "DadosCli", "lpd");
    // This move has to come before the next one: until the data file has gone to its backup name,
    // the name that the converted file needs is taken.
    const Proceed aside{renovex::Rename{"DadosCli.lpd", "DadosCli.ant"}};
    const Proceed in{renovex::Rename{"DadosCli.x", "DadosCli.lpd"}};
    const Proceed sync{renovex::SyncFolder{}};
    struct Case {
        const char* name;
        std::vector<record::Event> events;
        bool fromBackup;
        // Which name this state belongs to depends on fromBackup: the backup name when the data
        // file still has to move aside, the data name when the original is already the backup.
        FileState inTheWay;
        // First the text that says why nothing moves, empty when the moves go ahead, then the
        // steps in the order they are carried out.
        renovex::PutInPlacePlan plan;
    };
    // The line that names the file and its fingerprint comes before the removal, so a run cut
    // between the two leaves a record that accounts for the missing file. From the backup there is
    // no move aside, since DadosCli.ant already holds the original and a rename onto it would lose
    // it. The row with kOther has a text and no steps at all: not even the sync is planned.
    const std::vector<Case> cases = {
        {"the backup name free", {run, kStartKnown, kWhole}, false, std::nullopt, {std::nullopt, {aside, in, sync}}},
        {"an older backup in the way", {run, kStartKnown, kWhole}, false, kOldBackup,
         {std::nullopt,
          {RecordLine{record::Apagando{"DadosCli.ant", kOldBackup}}, Proceed{renovex::Remove{"DadosCli.ant"}}, aside,
           in, sync}}},
        // The original stays the backup: the update's own converted file gives way.
        {"from the backup, the update's converted file under the name", {run, kStartKnown, kWhole, run}, true,
         kConverted,
         {std::nullopt,
          {RecordLine{record::Apagando{"DadosCli.lpd", kConverted}}, Proceed{renovex::Remove{"DadosCli.lpd"}}, in,
           sync}}},
        {"from the backup, the name free", {run, kStartKnown, kWhole, run}, true, std::nullopt,
         {std::nullopt, {in, sync}}},
        {"from the backup, a file the update did not make", {run, kStartKnown, kWhole, run}, true, kOther,
         {renovex::notConvertedByThisUpdateText("DadosCli.lpd"), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::planPutInPlace(recordOf(c.events), names, c.fromBackup, c.inTheWay), c.plan);
    }
}

TEST(ResumePlan, AResumedRunConvertsOnlyTheOldLayoutUnlessItIsTheRecordedOriginal) {
    const record::Inicio run{"01/02/2026", "C:\\Lumitape", std::nullopt};
    // 694 bytes, twice the length of kConverted, with a checksum that no other fingerprint here
    // has.
    const FileFingerprint newLayout{2 * 347, 0x55555555u};
    struct Case {
        const char* name;
        int runs;
        std::optional<FileFingerprint> original;
        FileState source;
        bool converts;
    };
    // The last two rows differ only in the recorded original. A file already in the new layout is
    // converted by a resumed run only when its fingerprint proves that the update started from it.
    const std::vector<Case> cases = {
        {"first run: whatever it finds", 1, std::nullopt, newLayout, true},
        {"resumed: the old layout", 2, std::nullopt, kOriginal, true},
        {"resumed: nothing there, converted as empty", 2, std::nullopt, std::nullopt, true},
        {"resumed: the new layout, not the original", 2, kOriginal, newLayout, false},
        {"resumed: the new layout, but the recorded original", 2, newLayout, newLayout, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record holds that many starts and nothing more, so the original can come only from
        // the plan filled in below.
        const RecordedUpdate recorded = recordOf(std::vector<record::Event>(static_cast<std::size_t>(c.runs), run));
        renovex::ConversionPlan plan;
        plan.original = c.original;
        EXPECT_EQ(renovex::mayConvertFrom(recorded, plan, "DadosCli.lpd", c.source), c.converts);
    }
}

}  // namespace
