// What a run does with each file, decided from the record and the files'
// fingerprints alone: every case a row, no disk.
#include <gtest/gtest.h>

#include "common/resume_plan.hpp"

namespace {

namespace record = renovex::record;
using renovex::ConversionAction;
using renovex::FileFingerprint;
using renovex::FileState;
using renovex::RecordedUpdate;
using renovex::SetAsideAction;

const FileFingerprint kOriginal{375, 0x11111111u};
const FileFingerprint kConverted{347, 0x22222222u};
const FileFingerprint kOther{347, 0x33333333u};
const FileFingerprint kOldBackup{375, 0x44444444u};

RecordedUpdate recordOf(const std::vector<record::Event>& events) { return renovex::foldEvents(events); }

// A start as older records wrote it, without the source's fingerprint.
const record::Passe kStart{"DadosCli.lpd", "DadosCli.lpd", 10, 8, std::nullopt};
const record::Passe kStartKnown{"DadosCli.lpd", "DadosCli.lpd", 10, 8, kOriginal};
const record::Convertido kWhole{"DadosCli.lpd", kOriginal, kConverted, 0};
const record::Convertido kWithErrors{"DadosCli.lpd", kOriginal, kConverted, 1};

struct ConversionCase {
    const char* name;
    std::vector<record::Event> events;
    FileState data, temporary, backup;
    ConversionAction action;
    bool fromBackup = false;
    bool memosBack = false;
};

TEST(ResumePlan, ConversionsFollowTheFilesAndTheirFingerprints) {
    using A = ConversionAction;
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
        const renovex::ConversionPlan plan =
            renovex::planConversion(recordOf(c.events), "DadosCli.lpd", {c.data, c.temporary, c.backup});
        EXPECT_EQ(plan.action, c.action);
        if (c.action == A::Convert || c.action == A::FinishRenames) {
            EXPECT_EQ(plan.fromBackup, c.fromBackup);
        }
        EXPECT_EQ(plan.memosBackTo.has_value(), c.memosBack);
        if (c.memosBack) {
            EXPECT_EQ(plan.memosBackTo->memoTexts, kStart.memoTexts);
            EXPECT_EQ(plan.memosBackTo->memoIndex, kStart.memoIndex);
        }
    }
}

struct SetAsideCase {
    const char* name;
    std::vector<record::Event> events;
    FileState atName, atBackup;
    SetAsideAction action;
};

TEST(ResumePlan, SetAsideFilesFollowTheRecordedOriginal) {
    using A = SetAsideAction;
    const record::Guardando announced{"Lumitape.exe", "Lumitape110.bin", kOriginal};
    const std::vector<SetAsideCase> cases = {
        {"first look, there", {}, kOriginal, kOldBackup, A::SetAside},
        {"first look, absent", {}, std::nullopt, kOldBackup, A::NothingThere},
        {"announced, rename not done", {announced}, kOriginal, kOldBackup, A::SetAside},
        {"renamed: the name now holds the new program", {announced}, kConverted, kOriginal, A::AlreadyAside},
        {"renamed, the name still empty", {announced}, std::nullopt, kOriginal, A::AlreadyAside},
        {"absent at the first look: what is there now is the update's", {record::Ausente{"Lumitape.exe"}},
         kConverted, std::nullopt, A::NothingThere},
        {"the original nowhere", {announced}, kConverted, kOther, A::Stop},
    };
    for (const SetAsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::planSetAside(recordOf(c.events), renovex::kSetAsideFiles[0], c.atName, c.atBackup),
                  c.action);
    }
}

TEST(ResumePlan, ARecordedOriginalIsNeverReplaced) {
    const RecordedUpdate recorded = recordOf({record::Guardando{"Lumitape.exe", "Lumitape110.bin", kOriginal},
                                              kStart, kWhole});
    struct Case {
        const char* name;
        std::string file;
        FileState state;
        bool mayReplace;
    };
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

}  // namespace
