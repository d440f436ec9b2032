/*
 * Runs the whole update sequence against a scripted platform and checks what the operator saw and
 * what was left on disk, in the registry and in the run record. Each test builds a
 * SequenceFixture, adds data files or failures, and queues its answers in the order the boxes will
 * appear, all before runUpdateSequence is called. The box helpers rebuild the expected transcript
 * lines with the answer given, and the client and store builders give old files and the bytes
 * their conversion must produce. The later tests cover refusals, errors at single steps and how
 * the run ends after each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "record/record_events.hpp"
#include "common/update_files.hpp"
#include "record/run_record.hpp"
#include "driver/update_sequence.hpp"
#include "sequence_fixture.hpp"
#include "support/folder_bytes.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using renovex::RunEnd;
using testsupport::boxLine;
using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::putInt16;
using testsupport::putText;
using testsupport::SequenceFixture;

// The operator's texts written out here, not taken from the program: a
// changed word, line or version number must show as a failure.
const std::string kRunOnceText =
    "Este programa de atualização deve ser rodado uma ÚNICA VEZ.\n"
    "Caso ocorra alguma falha ou erro contate-nos:\n\n"
    "Norvel Sistemas - suporte@norvel.com.br\n"
    "Marcos Azevedo - (11) 3555-0142";
const std::string kFinalText = "Atualização terminada.\n\nVocê agora possui a versão 1.2.1 do Lumitape.";

std::string warningBox(Answer answer) {
    return boxLine({kRunOnceText, "Atualização do Lumitape", Buttons::OkCancel, Icon::Exclamation,
                    DefaultButton::First},
                   answer);
}
// Built from kRunOnceText at program start, so it has to stay below that definition: constants at
// this level are initialised in the order they are written.
const std::string kWarning = warningBox(Answer::Ok);
// "Lúmitape" has an accent here and none in the box title; the comparison is exact, so neither
// spelling may be evened out.
const std::string kShortcutQuestion = "Deseja que o Lúmitape inicie sempre que o seu computador for ligado ?";

std::string shortcutBox(Answer answer) {
    return boxLine({kShortcutQuestion, "Lumitape", Buttons::YesNo, Icon::Question, DefaultButton::First}, answer);
}
std::string finalBox() {
    return boxLine({kFinalText, std::nullopt, Buttons::Ok, Icon::Information, DefaultButton::First}, Answer::Ok);
}
// The end of a run that did not complete: what is missing, where the record is.
std::string incompleteBox(const std::string& missing, const SequenceFixture& fixture) {
    return boxLine({"A atualização NÃO foi concluída.\n\n" + missing + "\nO registro da atualização está em:\n" +
                        fixture.path("Renovex.log") + "\n\nExecute o Renovex novamente para completar a atualização.",
                    std::nullopt, Buttons::Ok, Icon::Exclamation, DefaultButton::First},
                   Answer::Ok);
}
// The second button, Retry, is the default. The box for a refused shell link has the first as
// default and so is written out in its own test.
std::string errorBox(const std::string& text, Answer answer) {
    return boxLine({text, "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second}, answer);
}

// Old client records (375 bytes): two whole ones and 200 bytes of a third.
Bytes oldClientFile() {
    // 950 bytes in all. The third record starts at 750 and stops after its 200th byte; what lies
    // beyond is read as zeros.
    Bytes file(2 * 375 + 200, 0);
    putText(file, 0, "Ana Souza");
    // Eleven characters and 39 spaces fill the 50-byte free text. The conversion moves it to the
    // memo file without the trailing spaces.
    putText(file, 221, "Boa cliente" + std::string(39, ' '));
    // A count of 2 followed by its two elements, 7 and 8. In the new record the same three numbers
    // stand at 247, 249 and 251.
    putInt16(file, 283, 2);
    putInt16(file, 285, 7);
    putInt16(file, 287, 8);
    const std::size_t second = 375;
    // Blank free text, which must give memo number 0 rather than an empty memo. The count at 283
    // stays 0 while the second list gets one element, 9.
    putText(file, second + 221, std::string(50, ' '));
    putInt16(file, second + 305, 1);
    putInt16(file, second + 307, 9);
    const std::size_t third = 750;
    putText(file, third + 0, "Carlos");
    // Bytes 196 to 199 of this record are the last of the file, so the text field is cut after
    // four characters; the expected record has the rest of it as spaces.
    putText(file, third + 196, "Rio ");
    return file;
}

// A new client record (347 bytes) with every text field blank.
Bytes blankNewClient() {
    Bytes r(347, 0);
    struct Text {
        std::size_t offset, width;
    };
    // The fields do not cover the record: 77 to 80, 131 to 134, 231 to 318 and 339 to 346 stay
    // zero, and numbers such as the memo number at 231 go into these gaps. Old text fields that
    // hold zero bytes come out as spaces, which is why this record is the base for all three
    // expected ones.
    for (Text t : {Text{0, 15}, Text{15, 35}, Text{50, 12}, Text{62, 15}, Text{81, 50}, Text{135, 20}, Text{155, 15},
                   Text{170, 12}, Text{182, 12}, Text{194, 12}, Text{206, 25}, Text{319, 20}}) {
        putText(r, t.offset, std::string(t.width, ' '));
    }
    return r;
}

Bytes expectedClientFile() {
    Bytes first = blankNewClient();
    putText(first, 0, "Ana Souza");
    testsupport::putInt32(first, 231, 1);
    putInt16(first, 247, 2);
    putInt16(first, 249, 7);
    putInt16(first, 251, 8);
    Bytes second = blankNewClient();
    putInt16(second, 249, 7);  // list A after a count of 0 keeps the first record's elements
    putInt16(second, 251, 8);
    putInt16(second, 269, 1);
    putInt16(second, 271, 9);
    // Copying the second record carries over 7, 8 and 9: with its counts at 0, the third keeps the
    // elements of the records before it. Only the count at 269 has to be cleared, since the one at
    // 247 is already 0.
    Bytes third = second;  // the read past the end gives zero bytes
    putInt16(third, 269, 0);
    putText(third, 0, "Carlos");
    putText(third, 206, "Rio ");
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    all.insert(all.end(), third.begin(), third.end());
    return all;
}

// The last 40 of the 326 bytes are blank free text. The conversion replaces them with a four-byte
// memo number, giving 286 + 4 = 290 bytes.
Bytes oldStoreFile() {
    Bytes r(326, ' ');
    putText(r, 0, "Videolocadora Estrela");
    testsupport::putInt32(r, 160, 77);
    return r;
}

// Only the client and store files exist at the start, which shows that a missing data file does
// not stop the run: it comes out empty or, where the file holds a single record as Caixa.lpd does,
// as zero bytes.
TEST(UpdateSequence, RunsEveryStepOverAnInstallation) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), oldClientFile());
    fixture.scripted.writeFile(fixture.path("DadosLoc.lpd"), oldStoreFile());
    fixture.scripted.answer(Answer::Ok);   // run-once warning
    fixture.scripted.answer(Answer::Yes);  // shortcut
    fixture.scripted.answer(Answer::Ok);   // final message

    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::Completed);

    EXPECT_EQ(fixture.scripted.transcriptOf("box"), (std::vector<std::string>{kWarning, shortcutBox(Answer::Yes), finalBox()}));
    EXPECT_TRUE(fixture.scripted.transcriptOf("folder").empty());
    EXPECT_EQ(fixture.scripted.transcriptOf("caption"), (std::vector<std::string>{"caption: Atualizando o Lumitape"}));
    // The labels in order: the new files, one per converted file, then the
    // parts after the conversions. Each converted file's own label text is
    // pinned in the vocabulary's test.
    struct Shown {
        std::string label;
        int first;
        int last;
    };
    std::vector<Shown> parts = {{"Criando Novos Arquivos...", 10, 100}};
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        // The cash file's single record shows 0% only.
        parts.push_back({file.label, 0, file.convert != nullptr ? 100 : 0});
    }
    parts.push_back({"Salvando Data no Livro Caixa...", 100, 100});
    parts.push_back({"Atualizando o Programa...", 0, 100});
    parts.push_back({"Criando Atalhos...", 25, 100});
    std::vector<std::string> labels;
    for (const auto& part : parts) labels.push_back("label: " + part.label);
    EXPECT_EQ(fixture.scripted.transcriptOf("label"), labels);
    // The percentages shown under each label. Each part's own values are
    // pinned by its own tests; here only what the sequence makes of them: a
    // percentage already shown is not shown again, so each part rises
    // strictly from its first to its last. The window opens at 0%, where the
    // new files begin, so they first show their first file's 10%; the cash
    // file's single record shows 0% only, from which the date stamp goes to
    // 100%; the shortcut part starts at a quarter.
    std::vector<std::pair<std::string, std::vector<int>>> shown;
    // The transcript is flat, so a percentage belongs to the last label before it. From "percent:
    // 10%" substr(9) leaves "10%", and stoi reads 10 and stops at the sign.
    for (const std::string& line : fixture.scripted.transcript()) {
        if (line.starts_with("label: ")) {
            shown.push_back({line.substr(7), {}});
        } else if (line.starts_with("percent: ")) {
            // Fatal, because back() below may not be called on an empty vector.
            ASSERT_FALSE(shown.empty()) << "a percentage before any label: " << line;
            ASSERT_TRUE(line.ends_with("%")) << line;
            shown.back().second.push_back(std::stoi(line.substr(9)));
        }
    }
    ASSERT_EQ(shown.size(), parts.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [label, percents] = shown[i];
        SCOPED_TRACE(label);
        EXPECT_EQ(label, parts[i].label);
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.front(), parts[i].first);
        EXPECT_EQ(percents.back(), parts[i].last);
        // Looks for a neighbouring pair whose left value is greater than or equal to the right.
        // 25, 50, 50 is caught at the equal pair; a part with a single 0 has no pair and passes.
        EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<int>()), percents.end())
            << "not rising strictly";
    }
    const auto windowLines = fixture.scripted.transcriptOf("window");
    ASSERT_EQ(windowLines.size(), 2u);
    EXPECT_EQ(windowLines.back(), "window: close");
    EXPECT_EQ(fixture.scripted.transcript().back(), "end program");

    // Data files, byte for byte.
    EXPECT_EQ(fixture.file("DadosCli.lpd"), expectedClientFile());
    EXPECT_EQ(fixture.file("DadosCli.ant"), oldClientFile());
    const Bytes oldStore = oldStoreFile();
    Bytes store(oldStore.begin(), oldStore.begin() + 286);
    store.resize(290, 0);  // memo number 0: the free text is blank
    EXPECT_EQ(fixture.file("DadosLoc.lpd"), store);
    EXPECT_EQ(fixture.file("Lumitape.ini"), Bytes(1214, 0));  // missing: one record from zero bytes
    for (const char* name : {"DadosDep.lpd", "DadosFit.lpd", "FitaSelo.lpd", "DadosFrn.lpd"}) {
        EXPECT_TRUE(fixture.file(name).empty()) << name;
    }
    EXPECT_EQ(fixture.file("Caixa.lpd"), Bytes(14, 0));
    // Of the free texts in both data files only one has any words, so one memo is stored: eleven
    // characters, which is the 11 in its index entry below.
    EXPECT_EQ(fixture.file("Memos.lpd"), bytesOf("Boa cliente"));
    EXPECT_EQ(fixture.file("RegMemos.lpd"), (Bytes{1, 0, 0, 0, 11, 0, 0, 0}));
    for (const char* name : {"PosLivCx.lpd", "PosLivFt.lpd", "PosFtDev.lpd"}) {
        EXPECT_EQ(fixture.file(name), (Bytes{0x41, 0xC8, 0x4C, 0x00, 0x00, 0x00})) << name;
    }
    for (const char* name : {"DadosPrd.lpd", "HistFita.lpd", "HistProd.lpd", "LivroCx.lpd", "LivroFts.lpd",
                             "FitasDev.lpd"}) {
        EXPECT_TRUE(fixture.file(name).empty()) << name;
    }
    for (const char* name : {"Lumitape.x", "DadosCli.x", "DadosLoc.x", "Caixa.x", "Lumitape.ex_"}) {
        EXPECT_FALSE(fixture.scripted.exists(fixture.path(name))) << name;
    }

    // Program, shipped files, registry, options, shortcut.
    EXPECT_EQ(fixture.file("Lumitape.exe"), fixture.newProgram);
    EXPECT_EQ(fixture.file("Lumitape110.bin"), fixture.oldProgram);
    EXPECT_EQ(fixture.file("DadosMid.lpd"), bytesOf("midias novas"));
    EXPECT_EQ(fixture.file("Config.ini"), bytesOf("[Config]"));
    EXPECT_EQ(fixture.scripted.transcriptOf("process").size(), 1u);
    auto version = fixture.scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->bytes, bytesOf("1.2.1"));
    EXPECT_EQ(fixture.scripted.setting("Lumitape", "Opções", "ImpNotaVda"), "1");
    EXPECT_EQ(fixture.scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
    EXPECT_EQ(fixture.scripted.transcriptOf("shell"),
              (std::vector<std::string>{testsupport::shellLinkLine("Iniciar", "Lumitape", fixture.path("Lumitape.exe"), "", 1)}));
    EXPECT_TRUE(fixture.scripted.openFiles().empty());
    // An unused answer would mean that a box expected here was not shown.
    EXPECT_TRUE(fixture.scripted.allAnswersUsed());
}

// A package on a CD, or in a read-only folder: the update only reads it,
// never makes a file there, and what it puts in the installation folder are
// ordinary files the store's program may write.
TEST(UpdateSequence, APackageOnAReadOnlyDiscIsOnlyReadAndItsCopiesAreWritable) {
    SequenceFixture fixture;
    const std::string& package = SequenceFixture::kPackage;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), oldClientFile());
    // A real compressed program's header: its expanded length counts in the free-space check.
    const Bytes compressed = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0, 0x10, 0, 0, 0};
    fixture.scripted.writeFile(package + "\\Lumitape.ex_", compressed);
    for (const char* name : {"Lumitape.ex_", "expand.exe", "DadosMid.lpd", "Config.ini"}) {
        fixture.scripted.setReadOnly(package + "\\" + name);
    }
    fixture.scripted.setReadOnly(package);
    // Taken after the test's own write to the package; earlier, that write would show up as a
    // difference.
    const testsupport::FolderBytes packageBefore = testsupport::filesIn(fixture.scripted.hostPath(package));
    fixture.scripted.answer(Answer::Ok);
    fixture.scripted.answer(Answer::Yes);
    fixture.scripted.answer(Answer::Ok);

    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::Completed);

    EXPECT_EQ(fixture.scripted.transcriptOf("box"), (std::vector<std::string>{kWarning, shortcutBox(Answer::Yes), finalBox()}));
    EXPECT_EQ(testsupport::differences(testsupport::filesIn(fixture.scripted.hostPath(package)), packageBefore), "");
    for (const std::string& line : fixture.scripted.transcriptOf("file")) {
        if (line.find(package + "\\") == std::string::npos) continue;
        // A line that names the package must be an open for reading, a close, or a copy that
        // starts there and did not fail. A copy into the package has another source first and so
        // meets none of the three.
        const bool read = line.starts_with("file: open " + package) && line.ends_with(" (reading)");
        const bool closed = line.starts_with("file: close " + package);
        const bool copied = line.starts_with("file: copy " + package) && line.find("(failed") == std::string::npos;
        EXPECT_TRUE(read || closed || copied) << line;
    }
    const testsupport::Bytes log = fixture.file("Renovex.log");
    const std::string record(log.begin(), log.end());
    EXPECT_EQ(record.find("desconhecido"), std::string::npos) << "the package's header was read: " << record;
    EXPECT_EQ(fixture.file("DadosMid.lpd"), bytesOf("midias novas"));
    EXPECT_EQ(fixture.file("Config.ini"), bytesOf("[Config]"));
    for (const char* name : {"DadosMid.lpd", "Config.ini", "Lumitape.exe"}) {
        // On Windows a file copy takes the read-only attribute along, so the copies from this
        // package would stay unwritable unless the attribute is cleared.
        EXPECT_EQ(fixture.scripted.platform().files.attributes(fixture.path(name)) & platform::kAttrReadOnly, 0u) << name;
    }
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("Lumitape.ex_")));
    EXPECT_TRUE(fixture.scripted.openFiles().empty());
}

TEST(UpdateSequence, CancelAtTheWarningTouchesNothing) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), oldClientFile());
    fixture.scripted.answer(Answer::Cancel);
    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::NothingDone);
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{warningBox(Answer::Cancel)}));
    EXPECT_TRUE(fixture.scripted.transcriptOf("window").empty());
    // A general close is allowed, as it opens nothing; another file line would mean the run had
    // gone further than the warning.
    EXPECT_TRUE(fixture.scripted.transcriptOf("file").empty() ||
                fixture.scripted.transcriptOf("file") == std::vector<std::string>{"file: close all"});
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("DadosCli.ant")));
    EXPECT_TRUE(fixture.scripted.programEnded());
}

TEST(UpdateSequence, DeclinedVersionEndsQuietly) {
    // The registry already holds 1.2.1, the version this update installs, so the run first asks
    // whether to go on. No and Cancel must have the same effect, each tried on a fresh fixture.
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        SequenceFixture fixture;
        fixture.scripted.setRegistryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão",
                                          platform::kRegString, bytesOf("1.2.1"));
        fixture.scripted.answer(answer);
        EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::NothingDone);
        EXPECT_EQ(fixture.scripted.transcriptOf("box").size(), 1u);
        EXPECT_TRUE(fixture.scripted.transcriptOf("window").empty());
        EXPECT_TRUE(fixture.scripted.transcriptOf("file").empty());
    }
}

TEST(UpdateSequence, AbortInsideAPassDoesNotEndTheRun) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), oldClientFile());
    fixture.scripted.failOn("read", "DadosCli", 1, false, Failure(ErrorNumber::DeviceIoError));
    for (Answer a : {Answer::Ok, Answer::Abort, Answer::No, Answer::Ok}) fixture.scripted.answer(a);
    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::Incomplete);
    // Abort gives up this one conversion only. The run goes on and asks about the shortcut, but
    // the last box names the file left unconverted.
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{kWarning, errorBox("Erro de E/S do dispositivo", Answer::Abort),
                                        shortcutBox(Answer::No),
                                        incompleteBox("- DadosCli.lpd não foi convertido por completo\n", fixture)}));
    // The original stays in its place and no .ant is made: a failed pass must leave the old
    // records as they were.
    EXPECT_EQ(fixture.file("DadosCli.lpd"), oldClientFile());
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("DadosCli.ant")));
    // The passes after it, the program and the stamp still ran.
    EXPECT_TRUE(fixture.scripted.exists(fixture.path("DadosLoc.ant")));
    EXPECT_EQ(fixture.file("Lumitape.exe"), fixture.newProgram);
    // The version is written even though the run is incomplete, so its presence does not prove
    // that each file was converted.
    EXPECT_TRUE(fixture.scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão"));
}

TEST(UpdateSequence, FailedOptionsOfferRetryIgnoreAndAbort) {
    {
        SequenceFixture retried;
        retried.scripted.writeFile(retried.path("DadosCli.lpd"), oldClientFile());
        // Fails the second of the two saves, so that a retry of that save alone can be told from a
        // retry of the whole step.
        retried.scripted.failOn("save", "ImpNotaVdaCli", 1, false, Failure(ErrorNumber::PermissionDenied));
        for (Answer a : {Answer::Ok, Answer::Retry, Answer::No, Answer::Ok}) retried.scripted.answer(a);
        EXPECT_EQ(renovex::runUpdateSequence(retried.scripted.platform()), RunEnd::Completed);
        // The filter matches part of the name, so it counts ImpNotaVdaCli as well: two saves
        // before the error box and two after Retry.
        EXPECT_EQ(retried.scripted.calls("save", "ImpNotaVda"), 4u);  // both saves made twice
        EXPECT_EQ(retried.scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
    }
    {
        SequenceFixture ignored;
        ignored.scripted.failOn("save", "ImpNotaVda", 1, false, Failure(ErrorNumber::PermissionDenied));
        for (Answer a : {Answer::Ok, Answer::Ignore, Answer::No, Answer::Ok}) ignored.scripted.answer(a);
        ignored.scripted.writeFile(ignored.path("DadosCli.lpd"), {});
        EXPECT_EQ(renovex::runUpdateSequence(ignored.scripted.platform()), RunEnd::Incomplete);
        // One error gives two lines here: the options that were not saved, and the count of
        // ignored errors. Ignore lets the run go on, but it can no longer end as completed.
        EXPECT_EQ(ignored.scripted.transcriptOf("box").back(),
                  incompleteBox("- as opções não foram gravadas\n- 1 erro foi ignorado\n", ignored));
        const auto& lines = ignored.scripted.transcript();
        auto box = std::find(lines.begin(), lines.end(), errorBox("Permissão negada", Answer::Ignore));
        ASSERT_NE(box, lines.end());
        // The files are all closed before the box; the next label follows.
        EXPECT_EQ(*(box - 1), "file: close all");
        // The search starts at the box, so the first label found is the next step's: after Ignore
        // the run goes on with the program.
        EXPECT_EQ(*std::find_if(box, lines.end(), [](const std::string& l) { return l.starts_with("label:"); }),
                  "label: Atualizando o Programa...");
    }
    {
        SequenceFixture aborted;
        aborted.scripted.writeFile(aborted.path("DadosCli.lpd"), {});
        aborted.scripted.failOn("save", "ImpNotaVda", 1, false, Failure(ErrorNumber::PermissionDenied));
        // Two answers are enough: after Abort neither the shortcut question nor a closing box
        // appears.
        aborted.scripted.answer(Answer::Ok);
        aborted.scripted.answer(Answer::Abort);
        EXPECT_EQ(renovex::runUpdateSequence(aborted.scripted.platform()), RunEnd::Stopped);
        // The options come before the program and the version stamp, so both must still be as they
        // were.
        EXPECT_FALSE(aborted.scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão"));
        EXPECT_EQ(aborted.file("Lumitape.exe"), aborted.oldProgram);
        EXPECT_FALSE(aborted.scripted.window().open);
        EXPECT_TRUE(aborted.scripted.programEnded());
        EXPECT_TRUE(aborted.scripted.allAnswersUsed());
    }
}

TEST(UpdateSequence, RetryAtTheShortcutAsksTheQuestionAgain) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), {});
    // The failure comes after the operator has said Yes, while the shortcut part is at work. Retry
    // goes back to the start of that part, so the answers hold a second Yes.
    fixture.scripted.failOn("getWinPlatform", "", 1, false, Failure(ErrorNumber::FileNotFound));
    for (Answer a : {Answer::Ok, Answer::Yes, Answer::Retry, Answer::Yes, Answer::Ok}) fixture.scripted.answer(a);
    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::Completed);
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{kWarning, shortcutBox(Answer::Yes), errorBox("Arquivo não encontrado", Answer::Retry),
                                        shortcutBox(Answer::Yes), finalBox()}));
    EXPECT_EQ(fixture.scripted.transcriptOf("shell").size(), 1u);
}

// Anular at a link the shell refused ends the run there, as Anular ends it
// at every other step: no final message, the record ends as stopped, and
// the start-up part is not taken for done.
TEST(UpdateSequence, AnularAtARefusedShortcutEndsTheRun) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), {});
    // A link result of 0 counts as refused. It is not a raised Failure, as in the test before, and
    // its box has its own text and the first button as default.
    fixture.scripted.setShellLinkResults({0});
    for (Answer a : {Answer::Ok, Answer::Yes, Answer::Abort}) fixture.scripted.answer(a);

    const RunEnd end = renovex::runUpdateSequence(fixture.scripted.platform());

    EXPECT_EQ(end, RunEnd::Stopped);
    EXPECT_EQ(renovex::exitCodeOf(end), 2);
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{kWarning, shortcutBox(Answer::Yes),
                                        boxLine({"Não foi possivel criar o link para Lumitape", "Erro",
                                                 Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::First},
                                                Answer::Abort)}));
    EXPECT_TRUE(fixture.scripted.programEnded());
    EXPECT_FALSE(fixture.scripted.window().open);
    const testsupport::Bytes log = fixture.file("Renovex.log");
    const auto events = renovex::record::parseRecord(std::string(log.begin(), log.end())).events;
    ASSERT_FALSE(events.empty());
    // The inner parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(events.back(), renovex::record::Event{(renovex::record::Fim{renovex::record::Fim::How::Anulado, {}, 0})});
    EXPECT_FALSE(renovex::foldEvents(events).done(renovex::part::kStartup));
}

TEST(UpdateSequence, IgnoreAtTheWarningGoesOnAndAtTheSearchEndsQuietly) {
    SequenceFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), {});
    // The box itself fails to show, so the Ignore below answers the error box that follows, not
    // the warning.
    fixture.scripted.failOn("showMessage", "ÚNICA VEZ", 1, false, Failure(ErrorNumber::OutOfMemory));
    fixture.scripted.failOn("list", "DadosCli", 1, true, Failure(ErrorNumber::DeviceUnavailable));
    fixture.scripted.answer(Answer::Ignore);  // the warning's failure: as if OK
    fixture.scripted.answer(Answer::Abort);   // the search's own dialog: no folder
    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::NothingDone);
    EXPECT_TRUE(fixture.scripted.transcriptOf("window").empty());
    // A completed run creates DadosPrd.lpd, so its absence shows that the new-files step was not
    // reached.
    EXPECT_FALSE(fixture.scripted.exists(fixture.path("DadosPrd.lpd")));
}

}  // namespace
