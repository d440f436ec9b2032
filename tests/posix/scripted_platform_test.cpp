// The scripted platform's own tricky parts: unanswered dialogs, failure
// injection, date forms, the registry's return codes and the line formats
// other tests rely on.
#include <gtest/gtest.h>

#include <functional>

#include "support/failure_script.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;
using platform::ErrorNumber;
using platform::Failure;
using testsupport::ScriptedPlatform;
using Lines = std::vector<std::string>;

// Only the text varies. Abort, Retry and Ignore are the answers that fit this box; the tests below
// rely on that to provoke a misfit.
platform::MessageBox errorBox(std::string text) {
    return platform::MessageBox{std::move(text), "Erro", platform::Buttons::AbortRetryIgnore,
                                platform::Icon::Exclamation, platform::DefaultButton::Second};
}

TEST(ScriptedDialogs, BoxLinesFollowTheDocumentedFormat) {
    ScriptedPlatform scripted;
    // Answers are queued before the boxes appear and are taken in the same order.
    scripted.answer(Answer::Retry);
    scripted.answer(Answer::Ok);
    auto& dialogs = scripted.platform().dialogs;
    EXPECT_EQ(dialogs.showMessage(errorBox("Arquivo não encontrado\nLinha 2")), Answer::Retry);
    EXPECT_EQ(dialogs.showMessage(platform::MessageBox{"Pronto", std::nullopt, platform::Buttons::Ok,
                                                       platform::Icon::Information, platform::DefaultButton::First}),
              Answer::Ok);
    // A line break in the text is written as backslash and n, so one box stays one transcript
    // entry. A box without a title of its own shows (program).
    EXPECT_EQ(scripted.transcript(),
              (Lines{"box: Arquivo não encontrado\\nLinha 2 | title=Erro | AbortRetryIgnore | exclamation | default=2 -> Retry",
                     "box: Pronto | title=(program) | OK | information | default=1 -> OK"}));
    EXPECT_EQ(scripted.transcript()[0], testsupport::boxLine(errorBox("Arquivo não encontrado\nLinha 2"), Answer::Retry));
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST(ScriptedDialogs, AMissingOrMisfittingAnswerStopsTheTestAndNoFailureHandlerCatchesIt) {
    ScriptedPlatform scripted;
    // Stands in for program code that handles platform failures. The exception for an unanswered
    // dialog must pass through this handler, so it cannot be a kind of Failure.
    const auto showGuarded = [&] {
        try {
            scripted.platform().dialogs.showMessage(errorBox("Sem resposta"));
        } catch (const Failure&) {
            ADD_FAILURE() << "an unanswered dialog must not look like a platform failure";
        }
    };
    EXPECT_THROW(showGuarded(), testsupport::UnansweredDialog);
    // The box is transcribed before the exception leaves, so the transcript still shows which
    // dialog had no answer.
    EXPECT_EQ(scripted.transcript(),
              Lines{"box: Sem resposta | title=Erro | AbortRetryIgnore | exclamation | default=2 -> (unanswered)"});

    scripted.answer(Answer::Yes);  // no button of an Abort/Retry/Ignore box
    // The misfitting answer is used up by this box; otherwise the last check of the test would
    // find it still waiting.
    EXPECT_THROW(showGuarded(), testsupport::UnansweredDialog);

    EXPECT_THROW(scripted.platform().dialogs.chooseFolder("Escolha a pasta"), testsupport::UnansweredDialog);
    // Three outcomes queued for three calls: a path, a cancel, which returns nullopt, and a
    // failure, which is thrown.
    scripted.chooseFolder("C:\\Loja");
    scripted.chooseFolder(std::nullopt);
    scripted.chooseFolderFails(Failure(ErrorNumber::InvalidCall));
    EXPECT_FALSE(scripted.allAnswersUsed());
    EXPECT_EQ(scripted.platform().dialogs.chooseFolder("T"), std::optional<std::string>("C:\\Loja"));
    EXPECT_EQ(scripted.platform().dialogs.chooseFolder("T"), std::nullopt);
    EXPECT_THROW(scripted.platform().dialogs.chooseFolder("T"), Failure);
    EXPECT_EQ(scripted.transcriptOf("folder"),
              (Lines{"folder: Escolha a pasta -> (unanswered)", "folder: T -> C:\\Loja", "folder: T -> cancel",
                     "folder: T -> failure " + platform::describe(ErrorNumber::InvalidCall)}));
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST(ScriptedFailures, OccurrenceCountsMatchingCallsAndPersistentKeepsFailing) {
    struct Case {
        // Counted from 1 among the matching calls.
        int occurrence;
        bool persistent;
        std::vector<bool> failingCalls;  // of four matching calls
    };
    // With occurrence 2, a single rule fails call 2 alone, while a persistent one fails calls 2, 3
    // and 4. Occurrence 5 lies beyond the four calls, so even a persistent rule does not fire.
    const Case cases[] = {
        {1, false, {true, false, false, false}},
        {2, false, {false, true, false, false}},
        {2, true, {false, true, true, true}},
        {5, true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.occurrence << (c.persistent ? " persistent" : " once"));
        ScriptedPlatform scripted;
        // The pattern is a part of the path and ignores case: dadoscli matches
        // C:\Loja\DadosCli.lpd but not DadosDep.lpd.
        scripted.failOn("fileLength", "dadoscli", c.occurrence, c.persistent, Failure(ErrorNumber::DeviceIoError));
        scripted.writeFile("C:\\Loja\\DadosCli.lpd", {1, 2, 3});
        scripted.writeFile("C:\\Loja\\DadosDep.lpd", {1});
        auto& files = scripted.platform().files;
        std::vector<bool> failed;
        for (int call = 0; call < 4; ++call) {
            files.fileLength("C:\\Loja\\DadosDep.lpd");  // another path: not counted
            try {
                EXPECT_EQ(files.fileLength("C:\\Loja\\DadosCli.lpd"), 3);
                failed.push_back(false);
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), ErrorNumber::DeviceIoError);
                failed.push_back(true);
            }
        }
        EXPECT_EQ(failed, c.failingCalls);
        // Failed calls are counted like successful ones, so four are found in every case. Without
        // a pattern the four calls on the other file are added, which makes eight.
        EXPECT_EQ(scripted.calls("fileLength", "DadosCli"), 4u);
        EXPECT_EQ(scripted.calls("fileLength"), 8u);
    }
}

// A block of records stands for one read or write a record: it fails whole
// where one of them would, counting nothing, so that the same records done
// one at a time meet the rule at the same call.
TEST(ScriptedFailures, ABlockOfRecordsCountsARecordACallAndFailsWhole) {
    ScriptedPlatform scripted;
    scripted.makeFolder("C:\\Loja");
    // Both rules are in place before the file is opened: the third write fails once, and the
    // second read crashes.
    scripted.failOn("write", "Caixa", 3, false, Failure(ErrorNumber::DiskFull));
    scripted.crashOn("read", "Caixa", 2);
    auto caixa = scripted.platform().files.openRecordFile("C:\\Loja\\Caixa.lpd", 2);

    // Four bytes at record length 2 are records 1 and 2, which count as write calls 1 and 2.
    caixa->writeRecords(1, std::vector<std::uint8_t>{1, 1, 2, 2});
    EXPECT_EQ(scripted.calls("write", "Caixa"), 2u);
    try {
        // These records would be calls 3 and 4. The rule waits at call 3, so the block is refused
        // before record 3 reaches the disk and the count stays at 2.
        caixa->writeRecords(3, std::vector<std::uint8_t>{3, 3, 4, 4});
        ADD_FAILURE() << "the block holding the third write did not fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::DiskFull);
    }
    EXPECT_EQ(scripted.calls("write", "Caixa"), 2u);
    EXPECT_EQ(scripted.readFile("C:\\Loja\\Caixa.lpd"), (std::vector<std::uint8_t>{1, 1, 2, 2}));
    // Written alone, record 3 is call 3 and meets the rule. The repeat is call 4 and succeeds
    // because the rule was for one failure only.
    EXPECT_THROW(caixa->write(3, std::vector<std::uint8_t>{3, 3}), Failure);
    caixa->write(3, std::vector<std::uint8_t>{3, 3});
    caixa->writeRecords(4, std::vector<std::uint8_t>{4, 4, 5, 5});
    // Two from the first block, one refused, one repeated and two from the last block.
    EXPECT_EQ(scripted.calls("write", "Caixa"), 6u);
    EXPECT_EQ(scripted.readFile("C:\\Loja\\Caixa.lpd"), (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));

    // A crash inside a block fails the block; the record read alone crashes.
    std::vector<std::uint8_t> two(4);
    try {
        // The buffer's size sets how many records are read, here two. The block reports an
        // ordinary device error instead of the crash, so code that falls back to single records
        // reaches the crash at the right one.
        caixa->readRecords(1, two);
        ADD_FAILURE() << "the block holding the crash did not fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::DeviceIoError);
    }
    std::vector<std::uint8_t> one(2);
    // Still the first read call, since the failed block counted nothing; the next one is the
    // second and crashes.
    caixa->read(1, one);
    EXPECT_THROW(caixa->read(2, one), testsupport::SimulatedCrash);
}

// Space comes back: a persistent rule and a crash rule both go, lifted from
// inside a box as an operator's answer would, and the calls go on counting.
TEST(ScriptedFailures, ClearingLiftsPersistentAndCrashRulesAndKeepsTheCounts) {
    ScriptedPlatform scripted;
    scripted.makeFolder("C:\\Loja");
    scripted.failOn("write", "Caixa", 1, true, Failure(ErrorNumber::DiskFull));
    scripted.crashOn("flush", "Caixa", 1);
    // The function runs when the box is shown, not now, so both rules stay in force until then. It
    // holds a reference to the platform, which must outlive the queued answer.
    scripted.answerWith([&scripted](const platform::MessageBox&) {
        scripted.clearFailures();
        return Answer::Retry;
    });
    auto caixa = scripted.platform().files.openRecordFile("C:\\Loja\\Caixa.lpd", 2);
    EXPECT_THROW(caixa->write(1, std::vector<std::uint8_t>{1, 1}), Failure);
    // A second refusal shows that the rule is persistent and would also stop the write after the
    // box if it were not lifted.
    EXPECT_THROW(caixa->write(1, std::vector<std::uint8_t>{1, 1}), Failure);

    EXPECT_EQ(scripted.platform().dialogs.showMessage(errorBox("Disco cheio")), Answer::Retry);
    caixa->write(1, std::vector<std::uint8_t>{1, 1});
    // This is the first flush, the very call the crash rule was waiting for.
    caixa->flush();
    // The two refused writes and the one that succeeded: lifting the rules did not set the count
    // back.
    EXPECT_EQ(scripted.calls("write", "Caixa"), 3u);
    EXPECT_EQ(scripted.calls("flush", "Caixa"), 1u);
    EXPECT_EQ(scripted.readFile("C:\\Loja\\Caixa.lpd"), (std::vector<std::uint8_t>{1, 1}));
}

// "The third change of the run", whatever kind it is: calls of several
// operations counted together, the crash naming the call it stopped, and
// the log keeping the calls in their order.
TEST(ScriptedFailures, ACrashOnAnyOfSeveralCallsCountsThemTogether) {
    ScriptedPlatform scripted;
    for (const char* name : {"A", "B", "C"}) scripted.writeFile(std::string("C:\\Loja\\") + name, {1});
    scripted.keepCallLog();
    // An empty pattern matches any subject. The renaming of A is match 1, the removal of B match 2
    // and the renaming of A2 match 3; removing C matches neither pair.
    scripted.crashOnAny({{"rename", ""}, {"remove", "\\B"}}, 3);
    auto& files = scripted.platform().files;
    files.rename("C:\\Loja\\A", "C:\\Loja\\A2");
    files.remove("C:\\Loja\\C");  // no pattern matches: not counted
    files.remove("C:\\Loja\\B");
    try {
        files.rename("C:\\Loja\\A2", "C:\\Loja\\A3");
        ADD_FAILURE() << "the third matching call did not crash";
    } catch (const testsupport::SimulatedCrash& crash) {
        EXPECT_STREQ(crash.what(), "rename C:\\Loja\\A2 C:\\Loja\\A3 (matching call #3)");
    }
    // The crash comes before the rename takes effect, so the file keeps its old name and the same
    // call can be made again.
    EXPECT_TRUE(scripted.exists("C:\\Loja\\A2"));
    files.rename("C:\\Loja\\A2", "C:\\Loja\\A3");  // once only

    std::vector<std::string> logged;
    for (const testsupport::LoggedCall& call : scripted.callLog()) {
        // The first subject of a rename is its source; the target is left out of the comparison.
        logged.push_back(call.operation + " " + call.subjects.front());
    }
    // The crashed rename is logged as well, which is why A2 appears twice, and so is the removal
    // that matched no pattern.
    EXPECT_EQ(logged, (Lines{"rename C:\\Loja\\A", "remove C:\\Loja\\C", "remove C:\\Loja\\B",
                             "rename C:\\Loja\\A2", "rename C:\\Loja\\A2"}));
}

TEST(ScriptedFailures, AFailedFileOperationLeavesTheDiskAsItWasAndIsTranscribedAsFailed) {
    ScriptedPlatform scripted;
    scripted.writeFile("C:\\Loja\\DadosCli.x", {1});
    scripted.failOn("rename", "DadosCli.x", 1, false, Failure(ErrorNumber::PermissionDenied));
    auto& files = scripted.platform().files;
    // The rule is for one failure, so the same call repeated below goes through and shows that the
    // refusal left nothing in its way.
    EXPECT_THROW(files.rename("C:\\Loja\\DadosCli.x", "C:\\Loja\\DadosCli.lpd"), Failure);
    EXPECT_TRUE(scripted.exists("C:\\Loja\\DadosCli.x"));
    EXPECT_FALSE(scripted.exists("C:\\Loja\\DadosCli.lpd"));
    files.rename("C:\\Loja\\DadosCli.x", "C:\\Loja\\DadosCli.lpd");
    EXPECT_EQ(scripted.readFile("C:\\Loja\\DadosCli.lpd"), std::vector<std::uint8_t>{1});
    // A failed operation has the same line as a successful one, with the error number added at the
    // end. Here 70 is the permission error.
    EXPECT_EQ(scripted.transcriptOf("file"),
              (Lines{"file: rename C:\\Loja\\DadosCli.x -> C:\\Loja\\DadosCli.lpd (failed 70)",
                     "file: rename C:\\Loja\\DadosCli.x -> C:\\Loja\\DadosCli.lpd"}));

    scripted.failOn("write", "Caixa", 1, false, Failure(ErrorNumber::DiskFull));
    auto caixa = files.openRecordFile("C:\\Loja\\Caixa.lpd", 2);
    EXPECT_THROW(caixa->write(1, std::vector<std::uint8_t>{5, 6}), Failure);
    // No part of the refused record was written; the file was created by opening it and is still
    // empty.
    EXPECT_EQ(caixa->length(), 0);
}

TEST(ScriptedFiles, OpensClosesAndEndingTheProgramAreTracked) {
    ScriptedPlatform scripted;
    auto& files = scripted.platform().files;
    // The step up out of Loja leads to the drive's root, which is the scripted root folder on the
    // host. A path that starts with a backslash and has no drive leads to the same place.
    auto data = files.openRecordFile("C:\\Loja\\..\\DadosCli.lpd", 375);
    auto temporary = files.openRecordFile("\\DadosCli.x", 347, true);
    EXPECT_TRUE(std::filesystem::exists(scripted.root() / "DadosCli.lpd"));
    EXPECT_EQ(scripted.hostPath("C:\\Loja\\..\\DadosCli.x"), scripted.root() / "DadosCli.x");
    // Open files are listed in the order of opening and under the path the caller gave, not the
    // resolved one.
    EXPECT_EQ(scripted.openFiles(), (Lines{"C:\\Loja\\..\\DadosCli.lpd", "\\DadosCli.x"}));
    data->close();
    EXPECT_EQ(scripted.openFiles(), Lines{"\\DadosCli.x"});
    // Ending the program closes what is still open, so the later close of the temporary file fails
    // with 52.
    scripted.platform().application.endProgram();
    EXPECT_TRUE(scripted.openFiles().empty());
    EXPECT_THROW(temporary->close(), Failure);
    EXPECT_TRUE(scripted.programEnded());
    // The close done by ending the program leaves no line of its own; the only close line for the
    // temporary file is the failed one.
    EXPECT_EQ(scripted.transcript(),
              (Lines{"file: open C:\\Loja\\..\\DadosCli.lpd (375)", "file: open \\DadosCli.x (347, emptied)",
                     "file: close C:\\Loja\\..\\DadosCli.lpd", "end program", "file: close \\DadosCli.x (failed 52)"}));
}

// A package on a CD: read-only files in a read-only folder. Reading them is
// all that succeeds; a copy from them is an ordinary file.
TEST(ScriptedFiles, ReadOnlyFilesAndFoldersAreOnlyRead) {
    ScriptedPlatform scripted;
    // The files are written first and the attributes set afterwards, the folder last, so that the
    // package is complete before it is locked.
    scripted.writeFile("C:\\Pacote\\Config.ini", {7, 8});
    scripted.writeFile("C:\\Loja\\Config.ini", {1});
    scripted.setReadOnly("C:\\Pacote\\Config.ini");
    scripted.setReadOnly("C:\\Pacote");
    auto& files = scripted.platform().files;
    EXPECT_EQ(files.attributes("C:\\PACOTE\\config.ini") & platform::kAttrReadOnly, platform::kAttrReadOnly);

    struct Refused {
        const char* what;
        // Kept as a function so that each action runs inside the loop, under its own trace and its
        // own handler.
        std::function<void()> action;
    };
    // Some actions meet the file's attribute and others the folder's. Novo.lpd does not exist, and
    // the copied Config.ini of Loja is writable, so only the folder can refuse those two. Even
    // opening for output must be refused before it empties the file, as the contents checked after
    // the loop show.
    const std::vector<Refused> refused = {
        {"byte file", [&] { files.openByteFile("C:\\Pacote\\Config.ini"); }},
        {"record file", [&] { files.openRecordFile("C:\\Pacote\\Config.ini", 1); }},
        {"output", [&] { files.openForOutput("C:\\Pacote\\Config.ini"); }},
        {"new file in the folder", [&] { files.openByteFile("C:\\Pacote\\Novo.lpd"); }},
        {"truncate", [&] { files.truncate("C:\\Pacote\\Config.ini", 0); }},
        {"delete", [&] { files.remove("C:\\Pacote\\Config.ini"); }},
        {"rename out of the folder", [&] { files.rename("C:\\Pacote\\Config.ini", "C:\\Loja\\Outro.ini"); }},
        {"copy into the folder", [&] { files.copy("C:\\Loja\\Config.ini", "C:\\Pacote\\Outro.ini"); }},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), ErrorNumber::PermissionDenied);
        }
    }
    EXPECT_EQ(scripted.readFile("C:\\Pacote\\Config.ini"), (std::vector<std::uint8_t>{7, 8}));
    // The refused open must not leave an empty new file behind.
    EXPECT_FALSE(scripted.exists("C:\\Pacote\\Novo.lpd"));

    auto opened = files.openForReading("C:\\Pacote\\Config.ini");
    EXPECT_EQ(opened->attributes() & platform::kAttrReadOnly, platform::kAttrReadOnly);
    std::vector<std::uint8_t> read(4);
    // Positions start at 1. The buffer has room for four bytes, but the result is the two that the
    // file holds.
    EXPECT_EQ(opened->read(1, read), 2u);
    // One copy is taken from the file already open and the other, below, by path. The second also
    // replaces an existing file with different contents, and neither copy may inherit the
    // read-only attribute.
    files.copyFrom(*opened, "C:\\Loja\\Copia.ini");
    opened->close();
    files.copy("C:\\Pacote\\Config.ini", "C:\\Loja\\Config.ini");
    for (const char* copy : {"C:\\Loja\\Config.ini", "C:\\Loja\\Copia.ini"}) {
        EXPECT_EQ(scripted.readFile(copy), (std::vector<std::uint8_t>{7, 8})) << copy;
        EXPECT_EQ(files.attributes(copy) & platform::kAttrReadOnly, 0u) << copy;
    }
    EXPECT_EQ(scripted.transcriptOf("file").back(), "file: copy C:\\Pacote\\Config.ini -> C:\\Loja\\Config.ini");

    // The attribute goes with the file's name; a file still in a read-only
    // folder is never opened to write.
    scripted.setReadOnly("C:\\Pacote", false);
    // With the folder writable again, a file that is itself read-only can be renamed, but still
    // not opened to write.
    files.rename("C:\\Pacote\\Config.ini", "C:\\Pacote\\Movido.ini");
    EXPECT_EQ(files.attributes("C:\\Pacote\\Movido.ini") & platform::kAttrReadOnly, platform::kAttrReadOnly);
    EXPECT_THROW(files.openByteFile("C:\\Pacote\\Movido.ini"), Failure);
    // Opening to read does not create a missing file, as the next check confirms.
    EXPECT_THROW(files.openForReading("C:\\Pacote\\Nada.ini"), Failure);
    EXPECT_FALSE(scripted.exists("C:\\Pacote\\Nada.ini"));
}

TEST(ScriptedWindow, StateAndLinesFollowTheWindow) {
    ScriptedPlatform scripted;
    platform::StatusWindowLayout layout;
    layout.caption = "Atualizando";
    layout.fileLabelText = "";
    layout.barFrameText = "0%";
    layout.bar = {120, 480, 0, 255};
    {
        auto window = scripted.platform().windows.showStatusWindow(layout);
        // Only the width differs from the layout, and the transcript line gives just that number.
        window->setBar({120, 480, 716.25f, 255});
        window->setBarFrameText("17%");
        scripted.platform().windows.doEvents();
        EXPECT_TRUE(scripted.window().open);
        EXPECT_EQ(scripted.window().percent, "17%");
        EXPECT_FLOAT_EQ(scripted.window().bar.width, 716.25f);
    }
    EXPECT_FALSE(scripted.window().open);
    EXPECT_EQ(scripted.transcript(), (Lines{"window: show caption=Atualizando label= percent=0% bar=120,480,0,255",
                                            "bar: 716.25", "percent: 17%", "events", "window: close"}));
    // Numbers are written without float noise, and negative zero without its sign, so transcripts
    // can be compared as text.
    EXPECT_EQ(testsupport::twipsText(0.1f), "0.1");
    EXPECT_EQ(testsupport::twipsText(-0.0f), "0");
}

TEST(ScriptedClock, ShortDateFormsWriteAndReadBack) {
    struct Case {
        std::string form;
        // The same day is written in each form, so a mix-up of day and month would show as 3 May.
        std::string written;  // 5 March 2001
        std::string separator;
    };
    const Case cases[] = {
        {"d/M/yyyy", "5/3/2001", "/"},     {"M/d/yyyy", "3/5/2001", "/"},   {"dd/MM/yyyy", "05/03/2001", "/"},
        {"dd.MM.yyyy", "05.03.2001", "."}, {"yyyy-MM-dd", "2001-03-05", "-"}, {"dd/MM/yy", "05/03/01", "/"},
        {"d-MMM-yyyy", "5-mar-2001", "-"},
    };
    const platform::CalendarDate march5{2001, 3, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ScriptedPlatform scripted;
        scripted.setShortDateForm(c.form);
        auto& clock = scripted.platform().clock;
        // No date is set here: a new scripted platform's clock already stands at 5 March 2001.
        EXPECT_EQ(clock.formatShortDate(clock.today()), c.written);
        EXPECT_EQ(clock.dateSeparator(), c.separator);
        EXPECT_EQ(clock.parseDate(c.written), march5);
        std::string slashed = c.written;
        // Each character that is not a digit becomes a slash, so 05.03.2001 turns into 05/03/2001,
        // while 5-mar-2001 turns into 5/////2001.
        for (char& ch : slashed) {
            if (ch < '0' || ch > '9') ch = '/';
        }
        // Slashes are accepted whatever the form's own separator, and the order of the parts still
        // follows the form. With a month name the letters are lost too, and no date remains to be
        // read.
        if (c.form.find("MMM") == std::string::npos) EXPECT_EQ(clock.parseDate(slashed), march5);
        else EXPECT_THROW(clock.parseDate(slashed), Failure);
    }
}

TEST(ScriptedClock, TwoDigitYearsAndTextsThatAreNoDate) {
    ScriptedPlatform scripted;
    scripted.setShortDateForm("dd/MM/yy");
    auto& clock = scripted.platform().clock;
    // Two-digit years up to 29 belong to the 2000s, and from 30 on to the 1900s.
    EXPECT_EQ(clock.parseDate("01/01/29"), (platform::CalendarDate{2029, 1, 1}));
    EXPECT_EQ(clock.parseDate("01/01/30"), (platform::CalendarDate{1930, 1, 1}));
    // Spaces around the date are ignored, and 2000 is a leap year, unlike 2001 in the list below.
    EXPECT_EQ(clock.parseDate(" 29/02/2000 "), (platform::CalendarDate{2000, 2, 29}));
    // Month 13 is refused and not taken as a day by swapping the two parts. A date must have
    // exactly three parts, and a six-digit year is too long.
    for (const char* text : {"", "abc", "29/02/2001", "32/01/2001", "01/13/2001", "01/01", "1/2/3/4", "01/01/123456"}) {
        SCOPED_TRACE(text);
        try {
            clock.parseDate(text);
            ADD_FAILURE() << "read as a date";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), ErrorNumber::TypeMismatch);
        }
    }
    // A form without a year is a mistake in the test's own setup, so it raises a standard
    // exception and not a platform Failure.
    EXPECT_THROW(scripted.setShortDateForm("dd/MM"), std::invalid_argument);
}

TEST(ScriptedRegistry, ReturnCodesOfTheFiveCalls) {
    ScriptedPlatform scripted;
    auto& registry = scripted.platform().registry;
    // Starts at a value other than 0, so the check below proves that a failed open resets the
    // handle.
    platform::RegistryHandle key = 99;
    EXPECT_EQ(registry.openKey(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", 0x2003F, key),
              platform::kRegFileNotFound);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry.closeKey(key), platform::kRegInvalidHandle);

    // Five bytes with no NUL at the end; the sizes expected below count exactly these.
    const std::vector<std::uint8_t> version{'1', '.', '1', '.', '0'};
    scripted.setRegistryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão", platform::kRegString,
                              version);
    // Key names match whatever their case. The handle remembers the spelling used here, and later
    // transcript lines repeat it.
    ASSERT_EQ(registry.openKey(platform::kHiveLocalMachine, "software\\NORVEL\\lumitape", 0x2003F, key),
              platform::kRegSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> small(4);
    // Four bytes cannot hold five, so the call reports that there is more data and gives the size
    // needed, with which a caller can try again.
    EXPECT_EQ(registry.queryValue(key, "Versão", type, small, size), platform::kRegMoreData);
    EXPECT_EQ(size, 5u);
    std::vector<std::uint8_t> buffer(1024, 0);
    EXPECT_EQ(registry.queryValue(key, "Versão", type, buffer, size), platform::kRegSuccess);
    EXPECT_EQ(type, platform::kRegString);
    // Only the first five of the 1024 bytes belong to the value.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), version);
    EXPECT_EQ(registry.queryValue(key, "Outro", type, buffer, size), platform::kRegFileNotFound);
    EXPECT_EQ(registry.setValue(key, "Versão", platform::kRegString, {'1', '.', '2', '.', '1'}), platform::kRegSuccess);
    EXPECT_EQ(registry.closeKey(key), platform::kRegSuccess);
    EXPECT_EQ(scripted.openRegistryKeys(), 0u);
    EXPECT_EQ(scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "versão"),
              (testsupport::RegistryValue{platform::kRegString, {'1', '.', '2', '.', '1'}}));

    // Refusal covers both opening and creating; once it is lifted, the same create call succeeds.
    scripted.denyRegistryAccess(true);
    std::uint32_t disposition = 0;
    EXPECT_EQ(registry.openKey(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", 0x2003F, key),
              platform::kRegAccessDenied);
    EXPECT_EQ(registry.createKey(platform::kHiveLocalMachine, "SOFTWARE\\Novo", "1", 0, 0x2003F, true, key, disposition),
              platform::kRegAccessDenied);
    scripted.denyRegistryAccess(false);
    EXPECT_EQ(registry.createKey(platform::kHiveLocalMachine, "SOFTWARE\\Novo", "1", 0, 0x2003F, true, key, disposition),
              platform::kRegSuccess);
    // A disposition of 1 means that the key was created, shown as (created) in the transcript.
    EXPECT_EQ(disposition, 1u);
    EXPECT_TRUE(scripted.registryKeyExists(platform::kHiveLocalMachine, "software\\novo"));

    // One line a call, in order, failed ones included: index 2 is the successful open, and 5 is
    // the query for the value that does not exist.
    const Lines lines = scripted.transcriptOf("registry");
    EXPECT_EQ(lines[0], "registry: open HKLM\\SOFTWARE\\Norvel\\Lumitape access=2003F -> 2");
    EXPECT_EQ(lines[1], "registry: close #0 -> 6");
    // A query that lacks room reports the size but not the type, unlike the next line.
    EXPECT_EQ(lines[3], "registry: query HKLM\\software\\NORVEL\\lumitape\\Versão capacity=4 -> 234 size=5");
    EXPECT_EQ(lines[4], "registry: query HKLM\\software\\NORVEL\\lumitape\\Versão capacity=1024 -> 0 type=1 size=5");
    EXPECT_EQ(lines[6], "registry: set HKLM\\software\\NORVEL\\lumitape\\Versão type=1 size=5 data=\"1.2.1\" -> 0");
    EXPECT_EQ(lines.back(), "registry: create HKLM\\SOFTWARE\\Novo class=1 options=0 access=2003F inherit=yes -> 0 (created)");
}

TEST(ScriptedRegistry, DeletingAValueIsTranscribedWithItsCode) {
    ScriptedPlatform scripted;
    auto& registry = scripted.platform().registry;
    scripted.setRegistryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão", platform::kRegString,
                              {'1'});
    platform::RegistryHandle key = 0;
    ASSERT_EQ(registry.openKey(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", 0x2003F, key),
              platform::kRegSuccess);
    EXPECT_EQ(registry.deleteValue(key, "versão"), platform::kRegSuccess);
    // The value went with the call above, whose different spelling still matched, so now there is
    // nothing to find.
    EXPECT_EQ(registry.deleteValue(key, "Versão"), platform::kRegFileNotFound);
    EXPECT_EQ(registry.deleteValue(12345, "Versão"), platform::kRegInvalidHandle);
    EXPECT_FALSE(scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão"));
    // An injected failure is thrown and not returned as a code. It strikes although the value is
    // already gone.
    scripted.failOn("deleteValue", "Versão", 1, false, Failure(ErrorNumber::DllNotFound));
    EXPECT_THROW(registry.deleteValue(key, "Versão"), Failure);
    const Lines lines = scripted.transcriptOf("registry");
    EXPECT_EQ(lines[1], "registry: delete HKLM\\SOFTWARE\\Norvel\\Lumitape\\versão -> 0");
    // A handle that was not opened has no key path to show, so its number stands in the line.
    EXPECT_EQ(lines[3], "registry: delete #12345\\Versão -> 6");
    EXPECT_EQ(lines.back(), "registry: delete HKLM\\SOFTWARE\\Norvel\\Lumitape\\Versão (failed 48)");
}

TEST(ScriptedSettingsAndShell, ReadsAreSilentRemovalsAreTranscribed) {
    ScriptedPlatform scripted;
    auto& settings = scripted.platform().settings;
    auto& shell = scripted.platform().shell;
    scripted.setSetting("Lumitape", "Opções", "ImpNotaVda", "0");
    EXPECT_EQ(settings.read("lumitape", "Opções", "impnotavda"), "0");
    // A setting's name must match in full, apart from case: ImpNotaVda alone does not answer for
    // ImpNotaVdaCli.
    EXPECT_EQ(settings.read("Lumitape", "Opções", "ImpNotaVdaCli"), std::nullopt);
    settings.remove("Lumitape", "Opções", "ImpNotaVda");
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVda"), std::nullopt);

    EXPECT_FALSE(shell.shellLinkExists("Iniciar", "Lumitape"));
    EXPECT_NE(shell.fCreateShellLink("Iniciar", "Lumitape", "C:\\Loja\\Lumitape.exe", ""), 0);
    EXPECT_TRUE(shell.shellLinkExists("INICIAR", "lumitape"));
    // The next creation returns 0, which is failure, and must not leave a link behind.
    scripted.setShellLinkResults({0});
    EXPECT_EQ(shell.fCreateShellLink("Iniciar", "Outro", "C:\\Loja\\Outro.exe", ""), 0);
    EXPECT_FALSE(scripted.shellLinkExists("Iniciar", "Outro"));
    shell.removeShellLink("Iniciar", "Lumitape");
    EXPECT_FALSE(scripted.shellLinkExists("Iniciar", "Lumitape"));

    // Both calls were already made above, yet occurrence 1 still strikes: a rule counts from the
    // moment it is set. The empty pattern matches any link.
    scripted.failOn("readSetting", "ImpNotaVda", 1, false, Failure(ErrorNumber::PermissionDenied));
    scripted.failOn("shellLinkExists", "", 1, false, Failure(ErrorNumber::PermissionDenied));
    EXPECT_THROW(settings.read("Lumitape", "Opções", "ImpNotaVda"), Failure);
    EXPECT_THROW(shell.shellLinkExists("Iniciar", "Lumitape"), Failure);
    scripted.platform().application.showSummary("Resumo:\n  linha");

    EXPECT_EQ(scripted.transcriptOf("setting"), (Lines{"setting: delete Lumitape\\Opções\\ImpNotaVda"}));
    // The removal is still the last line, so asking whether a link exists leaves none, not even
    // when the question fails.
    EXPECT_EQ(scripted.transcriptOf("shell").back(), "shell: remove Iniciar | Lumitape");
    EXPECT_EQ(scripted.transcriptOf("summary"), (Lines{"summary: Resumo:\\n  linha"}));
    // Summaries keep their real line breaks, while the transcript writes them as backslash and n.
    EXPECT_EQ(scripted.summaries(), (Lines{"Resumo:\n  linha"}));
}

TEST(ScriptedProcesses, ShortPathsFollowTheSystemCallsBufferRules) {
    ScriptedPlatform scripted;
    scripted.writeFile("C:\\Pacote\\Lumitape.ex_", {0});
    scripted.setShortPath("C:\\Arquivos de programas\\Lumitape", "C:\\ARQUIV~1\\LUMITA~1");
    auto& processes = scripted.platform().processes;
    std::string buffer(10, 'x');
    // Too small a buffer gives the size needed with the closing NUL, 20 + 1 = 21. With enough room
    // the result is the length without it, 20.
    EXPECT_EQ(processes.getShortPathName("C:\\Arquivos de programas\\Lumitape", buffer), 21u);
    buffer.assign(260, 'x');
    EXPECT_EQ(processes.getShortPathName("C:\\Arquivos de programas\\Lumitape", buffer), 20u);
    // The length is given so that the NUL is part of the comparison; without it the string would
    // end before the NUL.
    EXPECT_EQ(buffer.substr(0, 21), std::string("C:\\ARQUIV~1\\LUMITA~1\0", 21));
    // An existing file with no short path set is its own short path, 22 characters long. A path
    // that does not exist gives 0.
    EXPECT_EQ(processes.getShortPathName("C:\\Pacote\\Lumitape.ex_", buffer), 22u);
    EXPECT_EQ(processes.getShortPathName("C:\\Pacote\\Nada.ex_", buffer), 0u);

    // Without a handler a command succeeds, which is -1 here; the handler set next returns 0 for
    // the command it fails.
    EXPECT_EQ(processes.syncShell("expand a b", 1), -1);
    scripted.onProcess([](const std::string& commandLine) { return commandLine.find("falha") == std::string::npos ? -1 : 0; });
    EXPECT_EQ(processes.syncShell("expand falha", 1), 0);
    // The transcript holds the command line only, not its result, and asking for short paths adds
    // nothing to it.
    EXPECT_EQ(scripted.transcriptOf("process"), (Lines{"process: expand a b", "process: expand falha"}));
}

}  // namespace
