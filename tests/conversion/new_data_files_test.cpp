/*
 * Runs criaArquivos on a scripted platform and checks which of the eleven data files it creates,
 * what it reports and what it records. The files are taken in the order of kNames, with one status
 * at the start and one after each file. A failure to open one file is settled in a dialog for that
 * file alone, while a failure in the reporting reaches a dialog around the whole step. Given a
 * record tied to the installation folder, it logs the files to be made before creating the first.
 */
#include <gtest/gtest.h>

#include "record/run_record.hpp"
#include "conversion/new_data_files.hpp"
#include "pass_fixture.hpp"
#include "support/record_fixture.hpp"

namespace new_data_files_test {
namespace {

using platform::Answer;
using testsupport::RecordingProgress;
using testsupport::ScriptedPlatform;

const std::string kFolder = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kFolder};
// The order counts: the record lists the files in this order, and the abort tests rely on which
// name comes before or after HistProd.
const std::vector<std::string> kNames = {"DadosPrd", "HistFita", "HistProd", "RegMemos", "Memos",   "PosLivCx",
                                         "LivroCx",  "PosLivFt", "LivroFts", "PosFtDev", "FitasDev"};
// Twelve values for eleven files: 0 before the first, then one after each. Nine files bring the
// bar to 0.9, and the last two share the remaining tenth in steps of 0.05. They are compared
// exactly, so they must be floats.
const std::vector<float> kProgress = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 1.0f};

TEST(NewDataFiles, CreatesElevenEmptyFilesReportingAfterEach) {
    ScriptedPlatform scripted;
    scripted.makeFolder(kFolder);
    RecordingProgress progress;
    // Built without a folder, this record opens no file of its own; the 2 x 11 = 22 file lines
    // counted below all come from the data files.
    renovex::RunRecord record(scripted.platform());
    renovex::criaArquivos(scripted.platform(), progress, kInstallation, record);
    for (const std::string& name : kNames) {
        const std::string path = kFolder + "\\" + name + ".lpd";
        ASSERT_TRUE(scripted.exists(path)) << path;
        EXPECT_TRUE(scripted.readFile(path).empty()) << path;
    }
    EXPECT_EQ(progress.labels, (std::vector<std::string>{"Criando Novos Arquivos..."}));
    EXPECT_EQ(progress.statuses, kProgress);
    EXPECT_EQ(scripted.transcriptOf("file").size(), 2 * kNames.size());  // create and close each
}

TEST(NewDataFiles, ExistingFileIsKeptAsItIs) {
    ScriptedPlatform scripted;
    const std::string memos = kFolder + "\\Memos.lpd";
    scripted.writeFile(memos, {'t', 'e', 'x', 't', 'o'});
    RecordingProgress progress;
    renovex::RunRecord record(scripted.platform());
    renovex::criaArquivos(scripted.platform(), progress, kInstallation, record);
    EXPECT_EQ(scripted.readFile(memos), testsupport::bytesOf("texto"));
    EXPECT_EQ(scripted.calls("openForOutput", "\\Memos.lpd"), 0u);
}

TEST(NewDataFiles, TheFilesToMakeAreRecordedBeforeAnyIsMade) {
    ScriptedPlatform scripted;
    scripted.writeFile(kFolder + "\\Memos.lpd", {'t'});
    scripted.writeFile(kFolder + "\\PosLivCx.lpd", {});
    renovex::RunRecord record(scripted.platform(), kInstallation);
    RecordingProgress progress;
    renovex::criaArquivos(scripted.platform(), progress, kInstallation, record);

    std::vector<renovex::record::Event> expected;
    for (const std::string& name : kNames) {
        // Memos has content and PosLivCx is empty, yet both are left out: what counts is that the
        // file exists, not that it holds bytes. That leaves 11 - 2 = 9 events.
        if (name != "Memos" && name != "PosLivCx") expected.push_back(renovex::record::Criado{name + ".lpd"});
    }
    const testsupport::Bytes text = scripted.readFile(kFolder + "\\Renovex.log");
    EXPECT_EQ(renovex::record::parseRecord(std::string(text.begin(), text.end())).events, expected);
    EXPECT_EQ(record.recorded().created.size(), kNames.size() - 2);
    const auto files = scripted.transcriptOf("file");
    ASSERT_FALSE(files.empty());
    // Had a data file been created before the record was written, its own open would be the first
    // line here.
    EXPECT_EQ(files.front(), "file: open " + kFolder + "\\Renovex.log (bytes)");
}

TEST(NewDataFiles, AbortInOneFilesDialogGoesOnWithTheNext) {
    ScriptedPlatform scripted;
    scripted.makeFolder(kFolder);
    scripted.failOn("openForOutput", "HistProd", 1, false, platform::Failure(platform::ErrorNumber::PermissionDenied));
    scripted.answer(Answer::Abort);
    RecordingProgress progress;
    renovex::RunRecord record(scripted.platform());
    renovex::criaArquivos(scripted.platform(), progress, kInstallation, record);
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{testsupport::boxLine(
                  {"Criando o arquivo: C:\\Loja\\HistProd.lpd\n\nPermissão negada", "Erro",
                   platform::Buttons::AbortRetryIgnore, platform::Icon::Exclamation, platform::DefaultButton::Second},
                  Answer::Abort)}));
    EXPECT_FALSE(scripted.exists(kFolder + "\\HistProd.lpd"));
    // RegMemos follows HistProd in kNames, so its presence shows that Abort gave up one file and
    // not the loop.
    EXPECT_TRUE(scripted.exists(kFolder + "\\RegMemos.lpd"));
    EXPECT_EQ(progress.statuses, kProgress);  // the bar still moves to 0.3 and on
}

TEST(NewDataFiles, AbortInTheStepsOwnDialogLeavesTheRestUnmade) {
    ScriptedPlatform scripted;
    scripted.makeFolder(kFolder);
    scripted.answer(Answer::Abort);
    // A failure of the report after the second file reaches the step's own dialog.
    struct FailingSecondReport : RecordingProgress {
        void updtStatus(float status) override {
            RecordingProgress::updtStatus(status);
            // The exact comparison works because the status handed over is the same float value,
            // as the tests on kProgress require.
            if (status == 0.2f) throw platform::Failure(platform::ErrorNumber::OutOfMemory);
        }
    } failing;
    renovex::RunRecord record(scripted.platform());
    renovex::criaArquivos(scripted.platform(), failing, kInstallation, record);
    EXPECT_TRUE(scripted.exists(kFolder + "\\HistFita.lpd"));
    // Here Abort ends the loop: HistProd is third in line and is never reached, unlike after an
    // Abort in the dialog of a single file.
    EXPECT_FALSE(scripted.exists(kFolder + "\\HistProd.lpd"));
    EXPECT_EQ(scripted.transcriptOf("box").size(), 1u);
}

}  // namespace
}  // namespace new_data_files_test
