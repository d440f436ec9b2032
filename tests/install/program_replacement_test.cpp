// Installing the new program file and the two shipped files, under the
// error dialog of each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "install/program_replacement.hpp"
#include "support/record_fixture.hpp"
#include "support/record_text.hpp"
#include "support/scripted_platform.hpp"

namespace program_replacement_test {
namespace {

using platform::Answer;
using platform::ErrorNumber;
using platform::Failure;
using testsupport::boxLine;
using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::ScriptedPlatform;

// Runs atualizaPrograma on a scripted platform whose files are real ones under a host folder and
// whose dialogs, processes and failures are set up beforehand. A test builds a Replacement, which
// lays out the update package, may add the old installation on top, queues the answers and
// failures the run will meet, and then runs. What counts afterwards is the bytes under each name,
// the boxes shown, the progress values and the order of file operations. Answers are used in the
// order they are queued, so that order must follow the order of the boxes.
const std::string kLoja = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kLoja};
const std::string kPacote = "C:\\Pacote";
// These contents all differ, so comparing bytes tells which file ended up under a name after the
// renames and copies.
const Bytes kOldProgram = bytesOf("MZ programa 1.1.0");
const Bytes kNewProgram = bytesOf("MZ programa 1.2.1");
const Bytes kCompressed = bytesOf("SZDD comprimido");
const Bytes kOldMid = bytesOf("mid antigo");
const Bytes kNewMid = bytesOf("mid novo");
const Bytes kOldConfig = bytesOf("[config antiga]");
const Bytes kNewConfig = bytesOf("[config nova]");
// Compared with exact float equality, so the reports must be these very float values; a value
// computed on the way, off by one rounding, would fail the test.
const std::vector<float> kAllReports = {0.1f, 0.2f, 0.45f, 0.7f, 0.8f, 0.9f, 1.0f};

// The dialog of a failing step: only the description changes, and the second button is the
// default. The expansion's own messages have OK alone, so the tests spell those boxes out instead.
platform::MessageBox errorDialog(std::string description) {
    return {std::move(description), "Erro", platform::Buttons::AbortRetryIgnore, platform::Icon::Exclamation,
            platform::DefaultButton::Second};
}

// Keeps labels and values in two separate lists: the order within each list is kept, the order
// between a label and a value is not.
class RecordingProgress : public renovex::ProgressReport {
public:
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void updtStatus(float status) override { statuses.push_back(status); }
    std::vector<std::string> labels;
    std::vector<float> statuses;
};

// An installation of the old version and an update package beside it. The
// expansion program is simulated: it writes the new program file.
struct Replacement {
    // Leaves the installation folder empty. The old files come only from oldInstallation(), so a
    // test can also start without them.
    Replacement() {
        scripted.setProgramFolder(kPacote);
        scripted.writeFile(kPacote + "\\Lumitape.ex_", kCompressed);
        scripted.writeFile(kPacote + "\\DadosMid.lpd", kNewMid);
        scripted.writeFile(kPacote + "\\Config.ini", kNewConfig);
        scripted.writeFile(kPacote + "\\expand.exe", bytesOf("MZ expand"));
        scripted.makeFolder(kLoja);
        scripted.setShortPath(kLoja, "C:\\LOJA");
        // The target of the expansion gets no short form of its own: the expected command line
        // joins the short folder and the plain file name, giving C:\LOJA\Lumitape.exe.
        scripted.setShortPath(kLoja + "\\Lumitape.ex_", "C:\\LOJA\\LUMITA~1.EX_");
        // The handler holds a pointer to this object, so a Replacement has to stay where it was
        // built; a copy or a move would leave the handler writing to the old one.
        scripted.onProcess([this](const std::string& line) {
            commandLines.push_back(line);
            if (!scripted.exists(kLoja + "\\Lumitape.ex_")) return 0;
            scripted.writeFile(kLoja + "\\Lumitape.exe", kNewProgram);
            // Minus one counts as success: the clean run shows no box after it, while a handler
            // that returns 1 brings up the expansion's error message.
            return -1;
        });
    }
    // Has to be called before run(), and before a test overwrites one of these names with its own
    // content.
    void oldInstallation() {
        scripted.writeFile(kLoja + "\\Lumitape.exe", kOldProgram);
        scripted.writeFile(kLoja + "\\DadosMid.lpd", kOldMid);
        scripted.writeFile(kLoja + "\\Config.ini", kOldConfig);
    }
    // Each call makes a new RunRecord, but progress and the transcript go on growing, so a second
    // call on the same object would add to the first one's results. False means that some part was
    // left undone.
    bool run() {
        renovex::RunRecord record(scripted.platform());
        return renovex::atualizaPrograma(scripted.platform(), progress, kInstallation, record);
    }

    // Reads the host folder directly, so looking adds nothing to the transcript. The set makes the
    // result independent of the order in which the directory lists its entries.
    std::set<std::string> installationFiles() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scripted.hostPath(kLoja)))
            names.insert(entry.path().filename().string());
        return names;
    }
    Bytes installed(const std::string& name) const { return scripted.readFile(kLoja + "\\" + name); }

    ScriptedPlatform scripted;
    RecordingProgress progress;
    std::vector<std::string> commandLines;
};

TEST(AtualizaPrograma, CleanInstallationEndsWithTheNewFilesAndTheirBackups) {
    Replacement r;
    r.oldInstallation();
    r.run();

    // The whole set is compared, so a stray file fails the test as well, such as the compressed
    // copy left behind after the expansion.
    EXPECT_EQ(r.installationFiles(), (std::set<std::string>{"Lumitape.exe", "Lumitape110.bin", "DadosMid.lpd",
                                                              "DadosMid.ant", "Config.ini", "Config.ant"}));
    EXPECT_EQ(r.installed("Lumitape.exe"), kNewProgram);
    EXPECT_EQ(r.installed("Lumitape110.bin"), kOldProgram);
    EXPECT_EQ(r.installed("DadosMid.lpd"), kNewMid);
    EXPECT_EQ(r.installed("DadosMid.ant"), kOldMid);
    EXPECT_EQ(r.installed("Config.ini"), kNewConfig);
    EXPECT_EQ(r.installed("Config.ant"), kOldConfig);
    // The expansion program's path stays long and is quoted, while its two arguments are short
    // forms without quotes. A single process is started in the whole run.
    EXPECT_EQ(r.commandLines,
              (std::vector<std::string>{"\"C:\\Pacote\\expand.exe\" C:\\LOJA\\LUMITA~1.EX_ C:\\LOJA\\Lumitape.exe"}));
    // For each of the three files the rename comes before anything is written under its name, so
    // the old bytes are already under the backup name if a later step fails. The expansion's own
    // write is not among these lines, since it happens inside the process handler.
    EXPECT_EQ(testsupport::withoutByteFiles(r.scripted.transcriptOf("file")),
              (std::vector<std::string>{
                  "file: rename C:\\Loja\\Lumitape.exe -> C:\\Loja\\Lumitape110.bin",
                  "file: copy C:\\Pacote\\Lumitape.ex_ -> C:\\Loja\\Lumitape.ex_",
                  "file: delete C:\\Loja\\Lumitape.ex_",
                  "file: rename C:\\Loja\\DadosMid.lpd -> C:\\Loja\\DadosMid.ant",
                  "file: copy C:\\Pacote\\DadosMid.lpd -> C:\\Loja\\DadosMid.lpd",
                  "file: rename C:\\Loja\\Config.ini -> C:\\Loja\\Config.ant",
                  "file: copy C:\\Pacote\\Config.ini -> C:\\Loja\\Config.ini",
              }));
    EXPECT_TRUE(r.scripted.transcriptOf("box").empty());
    // The package is left as it was.
    EXPECT_EQ(r.scripted.readFile(kPacote + "\\Lumitape.ex_"), kCompressed);
    EXPECT_EQ(r.scripted.readFile(kPacote + "\\DadosMid.lpd"), kNewMid);
}

TEST(AtualizaPrograma, ProgressMovesThroughItsSevenValuesInOrder) {
    Replacement r;
    r.oldInstallation();
    r.run();
    EXPECT_EQ(r.progress.statuses, kAllReports);
    EXPECT_TRUE(r.progress.labels.empty());
}

TEST(AtualizaPrograma, LeftoversOfAnEarlierRunAreClearedBeforeUse) {
    Replacement r;
    r.oldInstallation();
    // Stands for the backup of an older version. It has to go before the rename, which fails on a
    // name already taken; afterwards the same name holds 1.1.0 instead of 1.0.0.
    r.scripted.writeFile(kLoja + "\\Lumitape110.bin", bytesOf("MZ programa 1.0.0"));
    r.scripted.writeFile(kLoja + "\\Lumitape.ex_", bytesOf("SZDD velho"));
    r.run();
    EXPECT_EQ(r.installed("Lumitape110.bin"), kOldProgram);
    EXPECT_EQ(r.installed("Lumitape.exe"), kNewProgram);
    EXPECT_FALSE(r.scripted.exists(kLoja + "\\Lumitape.ex_"));
    const std::vector<std::string> files = testsupport::withoutByteFiles(r.scripted.transcriptOf("file"));
    // Stops the test here if the list is too short, since the lines below index into it. Only the
    // program's own four steps are checked; those of the shipped files come after them.
    ASSERT_GE(files.size(), 4u);
    EXPECT_EQ(files[0], "file: delete C:\\Loja\\Lumitape110.bin");
    EXPECT_EQ(files[1], "file: rename C:\\Loja\\Lumitape.exe -> C:\\Loja\\Lumitape110.bin");
    EXPECT_EQ(files[2], "file: delete C:\\Loja\\Lumitape.ex_");
    EXPECT_EQ(files[3], "file: copy C:\\Pacote\\Lumitape.ex_ -> C:\\Loja\\Lumitape.ex_");
}

TEST(AtualizaPrograma, InstallationWithoutTheOldFilesMakesNoBackups) {
    Replacement r;
    r.run();
    EXPECT_EQ(r.installationFiles(), (std::set<std::string>{"Lumitape.exe", "DadosMid.lpd", "Config.ini"}));
    EXPECT_EQ(r.installed("Lumitape.exe"), kNewProgram);
    EXPECT_EQ(r.installed("DadosMid.lpd"), kNewMid);
    EXPECT_EQ(r.installed("Config.ini"), kNewConfig);
    // Missing old files are no error: the run asks nothing and simply has nothing to rename.
    EXPECT_TRUE(r.scripted.transcriptOf("box").empty());
}

TEST(AtualizaPrograma, AFolderWithTheBackupsNameDoesNotCountAsAFile) {
    Replacement r;
    // No old program is laid out, so nothing has to be renamed onto the folder's name.
    r.scripted.makeFolder(kLoja + "\\Lumitape110.bin");
    r.run();
    // Not an ordinary file, so not deleted; the program still arrives.
    EXPECT_EQ(r.scripted.calls("remove", "Lumitape110.bin"), 0u);
    EXPECT_EQ(r.installed("Lumitape.exe"), kNewProgram);
}

// The file that could not be set aside is the only copy of the store's
// own: Ignore goes on without writing the shipped one over it, and the part
// is not done.
TEST(AtualizaPrograma, SecondRunMeetsTheOldBackupAndIgnoreKeepsTheCurrentFile) {
    Replacement r;
    r.oldInstallation();
    const Bytes firstBackup = bytesOf("mid do primeiro backup");
    // Unlike Lumitape110.bin, an existing DadosMid.ant is not deleted first, so the rename of
    // DadosMid.lpd meets it and the error dialog comes up.
    r.scripted.writeFile(kLoja + "\\DadosMid.ant", firstBackup);
    r.scripted.answer(Answer::Ignore);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(errorDialog("Arquivo já existe"), Answer::Ignore)}));
    EXPECT_EQ(r.installed("DadosMid.lpd"), kOldMid);
    EXPECT_EQ(r.installed("Config.ini"), kNewConfig);
    EXPECT_EQ(r.installed("DadosMid.ant"), firstBackup);
    EXPECT_EQ(r.installed("Config.ant"), kOldConfig);
    // The progress still reaches 1.0 although run() returned false, so only the return value tells
    // whether the part is done.
    EXPECT_EQ(r.progress.statuses, kAllReports);
}

TEST(AtualizaPrograma, AbortEndsTheStepWhereItStands) {
    Replacement r;
    r.oldInstallation();
    r.scripted.writeFile(kLoja + "\\DadosMid.ant", kOldMid);
    r.scripted.answer(Answer::Abort);
    r.run();
    // The reports stop at 0.8, with the DadosMid.lpd step: 0.9 and 1.0 never come and Config.ini
    // is not touched.
    EXPECT_EQ(r.progress.statuses, (std::vector<float>{0.1f, 0.2f, 0.45f, 0.7f, 0.8f}));
    EXPECT_EQ(r.installed("DadosMid.lpd"), kOldMid);
    EXPECT_EQ(r.installed("Config.ini"), kOldConfig);
    EXPECT_FALSE(r.scripted.exists(kLoja + "\\Config.ant"));
    // Abort undoes nothing: the program replaced earlier in the run stays replaced.
    EXPECT_EQ(r.installed("Lumitape.exe"), kNewProgram);
}

TEST(AtualizaPrograma, CompressedFileMissingFromThePackage) {
    Replacement r;
    r.oldInstallation();
    std::filesystem::remove(r.scripted.hostPath(kPacote + "\\Lumitape.ex_"));
    // One missing file leads to three boxes, because each later step that needs the compressed
    // copy fails in its turn. The three answers must be queued in this order.
    r.scripted.answer(Answer::Ignore);  // the copy
    r.scripted.answer(Answer::Ok);      // the expansion's own message
    r.scripted.answer(Answer::Ignore);  // the delete of the compressed copy
    r.run();
    EXPECT_EQ(r.scripted.transcriptOf("box"),
              (std::vector<std::string>{
                  boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore),
                  boxLine({"Arquivo não encontrado:\n\nC:\\Loja\\Lumitape.ex_", "Erro", platform::Buttons::Ok,
                           platform::Icon::Exclamation, platform::DefaultButton::First},
                          Answer::Ok),
                  boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore)}));
    // The expansion looks for its source first and gives its own message, so no process is started
    // for a file that is not there.
    EXPECT_TRUE(r.commandLines.empty());
    // The program file went to its backup name and nothing replaced it.
    EXPECT_FALSE(r.scripted.exists(kLoja + "\\Lumitape.exe"));
    EXPECT_EQ(r.installed("Lumitape110.bin"), kOldProgram);
    EXPECT_EQ(r.installed("DadosMid.lpd"), kNewMid);
    EXPECT_EQ(r.installed("Config.ini"), kNewConfig);
    EXPECT_EQ(r.progress.statuses, kAllReports);
}

TEST(AtualizaPrograma, FailedExpansionIsReportedAndTheCompressedCopyStillGoes) {
    Replacement r;
    r.oldInstallation();
    // Takes the place of the fixture's handler. It writes no program file and returns 1, which
    // counts as a failed expansion.
    r.scripted.onProcess([](const std::string&) { return 1; });
    r.scripted.answer(Answer::Ok);
    r.run();
    EXPECT_EQ(r.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine({"Um Erro ocorreu ao tentar expandir o arquivo: C:\\LOJA\\LUMITA~1.EX_.",
                                                 "Erro", platform::Buttons::Ok, platform::Icon::Exclamation,
                                                 platform::DefaultButton::First},
                                                Answer::Ok)}));
    EXPECT_FALSE(r.scripted.exists(kLoja + "\\Lumitape.ex_"));
    EXPECT_EQ(r.progress.statuses, kAllReports);
}

// A file the update could not look at is neither moved nor replaced:
// Ignore leaves the previous program where it is, and the part undone.
TEST(AtualizaPrograma, IgnoreAfterAFailedLookLeavesThatFileAsItIs) {
    Replacement r;
    r.oldInstallation();
    // The first look at the backup name fails, and only that one. Without knowing what is there,
    // the run can neither delete the backup nor rename the program onto it.
    r.scripted.failOn("list", "Lumitape110.bin", 1, false, Failure(ErrorNumber::DeviceUnavailable));
    r.scripted.answer(Answer::Ignore);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(errorDialog("Dispositivo não disponível"), Answer::Ignore)}));
    EXPECT_EQ(r.scripted.calls("remove", "Lumitape110.bin"), 0u);
    EXPECT_EQ(r.installed("Lumitape.exe"), kOldProgram);
    EXPECT_TRUE(r.commandLines.empty());
    // The trouble stays with the program file: after Ignore the shipped files are still replaced.
    EXPECT_EQ(r.installed("DadosMid.lpd"), kNewMid);
}

TEST(AtualizaPrograma, RetryRepeatsTheFailedStepAndAFailedReportIsGuardedToo) {
    Replacement r;
    r.oldInstallation();
    r.scripted.failOn("copy", "Config.ini", 1, false, Failure(ErrorNumber::PermissionDenied));
    r.scripted.answer(Answer::Retry);
    r.run();
    // The failure was set for the first copy only, so the count of two is the failed attempt plus
    // the one Retry made.
    EXPECT_EQ(r.scripted.calls("copy", "Config.ini"), 2u);
    EXPECT_EQ(r.installed("Config.ini"), kNewConfig);

    struct FailingOnce : RecordingProgress {
        void updtStatus(float status) override {
            // Throws before the value is recorded, so 0.45 enters the list once, on the second
            // attempt. Without the flag each Retry would meet the same failure again.
            if (status == 0.45f && !failed) {
                failed = true;
                throw Failure(ErrorNumber::OutOfMemory);
            }
            RecordingProgress::updtStatus(status);
        }
        bool failed = false;
    } progress;
    Replacement again;
    again.scripted.answer(Answer::Retry);
    // Calls atualizaPrograma directly, because run() would pass the fixture's own progress object
    // and not the failing one.
    renovex::RunRecord record(again.scripted.platform());
    renovex::atualizaPrograma(again.scripted.platform(), progress, kInstallation, record);
    EXPECT_EQ(again.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(errorDialog("Memória insuficiente"), Answer::Retry)}));
    EXPECT_EQ(progress.statuses, kAllReports);
}

}  // namespace
}  // namespace program_replacement_test
