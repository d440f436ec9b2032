// The way back's changes run on the scripted platform: a group that fails
// under Ignorar leaves its change only, Anular leaves every change after
// it, a record line that cannot be written stops before its change, and a
// name that does not hold the original, or a file already gone, is told as
// such.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planned_folder.hpp"
#include "record/record_events.hpp"
#include "support/scripted_platform.hpp"
#include "wayback/undo_actions.hpp"
#include "wayback/undo_executor.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_executor_test {

using platform::Answer;
using platform::ErrorNumber;
using platform::Failure;
using renovex::ChangeEnd;
using testsupport::Bytes;
namespace record = renovex::record;

const Bytes kOriginal(375, 'o');
const Bytes kConverted(347, 'c');

class UndoExecutorTest : public testing::Test {
protected:
    testsupport::ScriptedPlatform scripted;
    const renovex::InstallationFolder& folder = waybacktest::kPlannedInstallation;
    renovex::RunRecord record{scripted.platform(), folder};
    renovex::UndoExecutor executor{scripted.platform(), folder, record};
    renovex::UndoReport report;

    void place(const std::string& name, const Bytes& bytes) { scripted.writeFile(folder.file(name), bytes); }
    bool has(const std::string& name) const { return scripted.exists(folder.file(name)); }
    Bytes bytesOf(const std::string& name) const { return scripted.readFile(folder.file(name)); }

    std::vector<record::Event> recordLines() const {
        if (!has("Renovex.log")) return {};
        const Bytes bytes = bytesOf("Renovex.log");
        return record::parseRecord(std::string(bytes.begin(), bytes.end())).events;
    }

    ChangeEnd remove(const std::string& name) {
        return executor.run(renovex::removalChange({name, std::nullopt, false}), report);
    }

    // DadosCli.lpd converted, its original at DadosCli.ant.
    ChangeEnd restoreClients() {
        return executor.run(renovex::restoreChange({"DadosCli.lpd", "DadosCli.ant", false, {"DadosCli.x"},
                                                    waybacktest::fingerprintOf(kOriginal), std::nullopt}),
                            report);
    }

    std::vector<std::string> boxes() const { return scripted.transcriptOf("box"); }
};

TEST_F(UndoExecutorTest, IgnorarLeavesOnlyTheChangeWhoseGroupFailed) {
    place("Memos.lpd", kConverted);
    place("RegMemos.lpd", kConverted);
    scripted.failOn("remove", "\\Memos.lpd", 1, false, Failure(ErrorNumber::PermissionDenied));
    scripted.answer(Answer::Ignore);

    EXPECT_EQ(remove("Memos.lpd"), ChangeEnd::Left);
    EXPECT_EQ(remove("RegMemos.lpd"), ChangeEnd::Done);

    EXPECT_TRUE(has("Memos.lpd"));
    EXPECT_FALSE(has("RegMemos.lpd"));
    EXPECT_EQ(recordLines(), (std::vector<record::Event>{record::DesfazRemovido{"RegMemos.lpd"}}));
    EXPECT_EQ(report.left, (std::vector<std::string>{"Memos.lpd não foi removido"}));
    EXPECT_EQ(report.done, (std::vector<std::string>{"RegMemos.lpd removido"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].starts_with("box: Removendo Memos.lpd\\n\\n")) << boxes()[0];
    EXPECT_FALSE(executor.aborted());
}

// The backup cannot take the name: the name's file has stepped aside, and
// the record says a restore was under way, so a second run finishes it.
TEST_F(UndoExecutorTest, AnularLeavesEveryChangeAfterIt) {
    place("DadosCli.lpd", kConverted);
    place("DadosCli.ant", kOriginal);
    place("Memos.lpd", kConverted);
    scripted.failOn("rename", "DadosCli.ant", 1, false, Failure(ErrorNumber::PermissionDenied));
    scripted.answer(Answer::Abort);

    EXPECT_EQ(restoreClients(), ChangeEnd::Left);
    EXPECT_EQ(remove("Memos.lpd"), ChangeEnd::Left);

    EXPECT_TRUE(executor.aborted());
    EXPECT_EQ(bytesOf("DadosCli.lpd.novo"), kConverted);
    EXPECT_EQ(bytesOf("DadosCli.ant"), kOriginal);
    EXPECT_FALSE(has("DadosCli.lpd"));
    EXPECT_TRUE(has("Memos.lpd"));
    EXPECT_EQ(recordLines(),
              (std::vector<record::Event>{record::DesfazRestaurando{"DadosCli.lpd", "DadosCli.ant"}}));
    EXPECT_EQ(report.left, (std::vector<std::string>{"DadosCli.lpd não voltou a ser a cópia DadosCli.ant",
                                                     "Memos.lpd não foi removido"}));
    EXPECT_TRUE(report.done.empty());
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(UndoExecutorTest, ARecordLineThatCannotBeWrittenStopsBeforeItsChange) {
    place("DadosCli.lpd", kConverted);
    place("DadosCli.ant", kOriginal);
    scripted.failOn("write", "Renovex.log", 1, true, Failure(ErrorNumber::DiskFull));
    scripted.answer(Answer::Cancel);

    EXPECT_THROW(restoreClients(), renovex::RecordStopped);

    EXPECT_EQ(bytesOf("DadosCli.lpd"), kConverted);
    EXPECT_EQ(bytesOf("DadosCli.ant"), kOriginal);
    EXPECT_FALSE(has("DadosCli.lpd.novo"));
    EXPECT_EQ(scripted.calls("rename"), 0u);
}

// The backup renamed is not the original after all: nothing more goes,
// and the record does not say restored.
TEST_F(UndoExecutorTest, ANameThatDoesNotHoldTheOriginalIsToldAndNotRecordedRestored) {
    const Bytes otherBackup(375, 'd');
    place("DadosCli.lpd", kConverted);
    place("DadosCli.ant", otherBackup);

    EXPECT_EQ(restoreClients(), ChangeEnd::NotTheOriginal);

    EXPECT_EQ(bytesOf("DadosCli.lpd"), otherBackup);
    EXPECT_EQ(bytesOf("DadosCli.lpd.novo"), kConverted);
    EXPECT_EQ(recordLines(),
              (std::vector<record::Event>{record::DesfazRestaurando{"DadosCli.lpd", "DadosCli.ant"}}));
    EXPECT_EQ(report.left,
              (std::vector<std::string>{"DadosCli.lpd não confere com a cópia que a atualização guardou"}));
    EXPECT_TRUE(report.done.empty());
}

// Repetir runs the whole group again: the file went on the first try, so
// the second finds nothing there, and a file already gone is no news.
TEST_F(UndoExecutorTest, AFileGoneByTheTimeItsGroupIsDoneIsNoNews) {
    place("Memos.lpd", kConverted);
    scripted.failOn("syncFolder", "", 1, false, Failure(ErrorNumber::DiskFull));
    scripted.answer(Answer::Retry);

    EXPECT_EQ(remove("Memos.lpd"), ChangeEnd::NothingThere);
    EXPECT_EQ(remove("RegMemos.lpd"), ChangeEnd::NothingThere);

    EXPECT_FALSE(has("Memos.lpd"));
    EXPECT_EQ(recordLines(), (std::vector<record::Event>{record::DesfazRemovido{"Memos.lpd"},
                                                         record::DesfazRemovido{"RegMemos.lpd"}}));
    EXPECT_TRUE(report.done.empty());
    EXPECT_TRUE(report.left.empty());
    EXPECT_EQ(boxes().size(), 1u);
}

// A restore left undone under Ignorar holds back the change that waits for
// it (the VirtualStore copy of that file); one that ended otherwise does not.
TEST_F(UndoExecutorTest, AChangeWaitingForARestoreLeftUndoneIsLeftToo) {
    place("DadosCli.lpd", kConverted);
    place("DadosCli.ant", kOriginal);
    place("Memos.lpd", kConverted);
    scripted.failOn("rename", "DadosCli.ant", 1, true, Failure(ErrorNumber::PermissionDenied));
    scripted.answer(Answer::Ignore);
    renovex::UndoChange restore = renovex::restoreChange(
        {"DadosCli.lpd", "DadosCli.ant", false, {"DadosCli.x"}, waybacktest::fingerprintOf(kOriginal), std::nullopt});
    restore.restores = "DadosCli.lpd";
    renovex::UndoChange waiting = renovex::removalChange({"Memos.lpd", std::nullopt, false});
    waiting.waitsFor = "DadosCli.lpd";
    renovex::UndoChange other = renovex::removalChange({"Memos.lpd", std::nullopt, false});
    other.waitsFor = "Caixa.lpd";

    const renovex::UndoReport all = executor.runAll({restore, waiting});
    EXPECT_TRUE(has("Memos.lpd"));
    EXPECT_EQ(all.progress, renovex::UndoProgress::Incomplete);
    EXPECT_EQ(all.left, (std::vector<std::string>{"DadosCli.lpd não voltou a ser a cópia DadosCli.ant",
                                                  "Memos.lpd não foi removido"}));

    const renovex::UndoReport second = executor.runAll({other});
    EXPECT_FALSE(has("Memos.lpd"));
    EXPECT_EQ(second.progress, renovex::UndoProgress::Done);
    EXPECT_EQ(second.done, (std::vector<std::string>{"Memos.lpd removido"}));
}

}  // namespace undo_executor_test
