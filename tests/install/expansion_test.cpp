// Expanding the shipped program file: the short path helpers, the command
// line handed to the expansion program, and what the operator is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "install/expansion.hpp"
#include "support/scripted_platform.hpp"
#include "support/test_names.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using platform::MessageBox;
using testsupport::boxLine;
using testsupport::ScriptedPlatform;

MessageBox okError(std::string text) {
    return MessageBox{std::move(text), "Erro", Buttons::Ok, Icon::Exclamation, DefaultButton::First};
}

// The dialog expected for a step that raised an error. Its default, the second of Abort, Retry and
// Ignore, is Retry.
MessageBox errorDialog(std::string description) {
    return MessageBox{std::move(description), "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation,
                      DefaultButton::Second};
}

// --- CortaNulo ---------------------------------------------------------------

struct CutCase {
    const char* name;
    std::string text;
    std::string expected;
};

class CortaNulo : public testing::TestWithParam<CutCase> {};

TEST_P(CortaNulo, KeepsWhatComesBeforeTheFirstNul) {
    EXPECT_EQ(renovex::cortaNulo(GetParam().text), GetParam().expected);
}

// Texts with a NUL inside are built with an explicit length, because the constructor from a plain
// literal would stop at the first NUL and the case would test nothing.
INSTANTIATE_TEST_SUITE_P(Texts, CortaNulo,
                         testing::Values(CutCase{"no_nul", "C:\\LOJA", "C:\\LOJA"},
                                         CutCase{"nul_first", std::string("\0abc", 4), ""},
                                         CutCase{"nuls_at_the_end", std::string("C:\\X\0\0\0", 7), "C:\\X"},
                                         CutCase{"two_nuls", std::string("ab\0cd\0", 6), "ab"},
                                         CutCase{"empty", "", ""}),
                         testsupport::ByName{});

// --- PegaCaminhoCurto ----------------------------------------------------------

// Gives one fixed short form under the platform's buffer contract, and
// remembers the buffer sizes it was handed.
class FixedShortForm : public platform::Processes {
public:
    explicit FixedShortForm(std::string shortForm) : shortForm_(std::move(shortForm)) {}
    std::int32_t syncShell(const std::string&, std::int32_t) override { return -1; }
    // Follows the two meanings of the result: a buffer that is too small gets the size needed, NUL
    // included, and one that is large enough gets the length written, NUL not counted.
    std::uint32_t getShortPathName(const std::string&, std::string& buffer) override {
        // Noted before the size is judged, so a refused request is listed too.
        bufferSizes.push_back(buffer.size());
        if (buffer.size() < shortForm_.size() + 1) return static_cast<std::uint32_t>(shortForm_.size() + 1);
        // Replaces as many characters as it writes, so the buffer keeps its size and whatever
        // followed the NUL; the caller has to cut the text there.
        buffer.replace(0, shortForm_.size() + 1, shortForm_ + '\0');
        return static_cast<std::uint32_t>(shortForm_.size());
    }
    bool programRunning(const std::string&) override { return false; }
    std::vector<std::size_t> bufferSizes;

private:
    std::string shortForm_;
};

// 299 characters and the NUL fill the first buffer of 300 exactly, so one request must be enough.
// A form longer by one character would need a second.
TEST(PegaCaminhoCurto, AsksWithThreeHundredCharactersAndCutsAtTheNul) {
    const std::string longest = "C:\\" + std::string(296, 'A');  // 299 characters and its NUL
    FixedShortForm processes(longest);
    EXPECT_EQ(renovex::pegaCaminhoCurto(processes, "C:\\whatever"), longest);
    EXPECT_EQ(processes.bufferSizes, (std::vector<std::size_t>{300}));
}

// The form has 401 characters, so the first request, with 300, is answered with 402, and the
// second must use just that size.
TEST(PegaCaminhoCurto, AShortFormTooLongForTheBufferIsAskedForAgainInFull) {
    const std::string tooLong = "/" + std::string(400, 'b');
    FixedShortForm processes(tooLong);
    EXPECT_EQ(renovex::pegaCaminhoCurto(processes, tooLong), tooLong);
    EXPECT_EQ(processes.bufferSizes, (std::vector<std::size_t>{300, 402}));
}

TEST(PegaCaminhoCurto, UsesThePlatformsShortFormAndFailsWithFileNotFoundWithoutOne) {
    ScriptedPlatform scripted;
    scripted.writeFile("C:\\Minha Loja\\Lumitape.exe", {});
    scripted.setShortPath("C:\\Minha Loja\\Lumitape.exe", "C:\\MINHAL~1\\LUMITAPE.EXE");
    EXPECT_EQ(renovex::pegaCaminhoCurto(scripted.platform().processes, "C:\\Minha Loja\\Lumitape.exe"),
              "C:\\MINHAL~1\\LUMITAPE.EXE");
    // Caught by hand instead of with EXPECT_THROW, so that the error number can be checked as well
    // as the type.
    try {
        renovex::pegaCaminhoCurto(scripted.platform().processes, "C:\\Minha Loja\\Falta.exe");
        ADD_FAILURE() << "a missing path has no short form";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::FileNotFound);
    }
}

// --- ExpandeArquivo ----------------------------------------------------------

struct ExpansionFixture {
    // Builds the scripted disk, short names and expansion program for one installation. The
    // callback keeps a pointer to this fixture, so a fixture must not be copied or moved after it
    // is built.
    ExpansionFixture(const std::string& installation, const std::string& installationShort,
                     const std::string& updater, bool compressedThere = true)
        : folder(installation), compressed(installation + "\\Lumitape.ex_") {
        scripted.setProgramFolder(updater);
        if (compressedThere) {
            // The signature alone is enough content, as the scripted program never expands
            // anything; only the file's presence matters.
            scripted.writeFile(compressed, {'S', 'Z', 'D', 'D'});
        } else {
            // The folder is made even without the file, so that what is missing is the compressed
            // file and not its folder.
            scripted.makeFolder(installation);
        }
        scripted.setShortPath(installation, installationShort);
        // Equal long and short folders stand for short names switched off, and the file then keeps
        // its long path too. Otherwise C:\Loja with C:\LOJA gives C:\LOJA\LUMITA~1.EX_.
        scripted.setShortPath(compressed, installationShort == installation ? compressed
                                                                              : installationShort + "\\LUMITA~1.EX_");
        // Called when a start gets through to the program. It reads result at that moment, so a
        // test may set it after building the fixture, as long as it does so before expand().
        scripted.onProcess([this](const std::string& line) {
            commandLines.push_back(line);
            return result;
        });
    }
    void expand() {
        renovex::expandeArquivo(scripted.platform(), renovex::InstallationFolder(folder), compressed, "Lumitape.exe");
    }

    ScriptedPlatform scripted;
    std::string folder;
    std::string compressed;
    std::vector<std::string> commandLines;
    // Negative means success, so a test that leaves this alone gets an expansion that works.
    std::int32_t result = -1;
};

struct CommandLineCase {
    const char* name;
    std::string installation;
    std::string installationShort;
    std::string updater;
    std::string expected;
};

class ExpansionCommandLine : public testing::TestWithParam<CommandLineCase> {};

// Exactly one line may be started, and no box may appear, since the default result of -1 is a
// success.
TEST_P(ExpansionCommandLine, QuotesTheProgramAndOnlyFileArgumentsWithBlanks) {
    const CommandLineCase& c = GetParam();
    ExpansionFixture fixture(c.installation, c.installationShort, c.updater);
    fixture.expand();
    EXPECT_EQ(fixture.commandLines, (std::vector<std::string>{c.expected}));
    EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty());
}

// In each expected line the program is quoted, even C:\Pacote\expand.exe without a blank, while
// the file arguments are quoted only if they hold one. The target is the folder's form joined to
// the full name Lumitape.exe.
INSTANTIATE_TEST_SUITE_P(
    Folders, ExpansionCommandLine,
    testing::Values(
        // Short forms reach the program as they are; its own path stays long.
        CommandLineCase{"ShortForms", "C:\\Minha Loja Grande", "C:\\MINHAL~1", "C:\\Pacote de Atualização",
                        "\"C:\\Pacote de Atualização\\expand.exe\" C:\\MINHAL~1\\LUMITA~1.EX_ C:\\MINHAL~1\\Lumitape.exe"},
        CommandLineCase{"NoBlanks", "C:\\Loja", "C:\\Loja", "C:\\Pacote",
                        "\"C:\\Pacote\\expand.exe\" C:\\Loja\\Lumitape.ex_ C:\\Loja\\Lumitape.exe"},
        // Short names switched off: the long form comes back, and each file
        // argument with a blank is quoted so it stays one argument.
        CommandLineCase{"LongFormsWithBlanks", "C:\\Minha Loja", "C:\\Minha Loja", "C:\\Pacote",
                        "\"C:\\Pacote\\expand.exe\" \"C:\\Minha Loja\\Lumitape.ex_\" \"C:\\Minha Loja\\Lumitape.exe\""}),
    [](const testing::TestParamInfo<CommandLineCase>& testCase) { return std::string(testCase.param.name); });

// What the operator sees and what is started, for the expansion program's
// results and for failures on the way to starting it.
struct ScriptedFailure {
    // One failure to plant, its fields in the order failOn takes them.
    const char* operation;
    const char* subject;
    // Counted from 1 among the calls that match: with 1 and no persistence, the first start fails
    // and the retried one runs.
    int occurrence;
    bool persistent;
    ErrorNumber error;
};

// The cases fill this by position, so a new field belongs at the end with a default, or each case
// and both helper functions must change with it.
struct ExpansionCase {
    const char* name;
    bool compressedThere;
    std::string installation;
    std::string installationShort;
    std::int32_t result;
    std::vector<ScriptedFailure> failures;
    // Given in the order the boxes come up, one for each expected box.
    std::vector<Answer> answers;
    std::vector<std::string> boxes;
    // Only the starts that reached the program. A failed start counts in starts but leaves no line
    // here, so RetryAfterAFailedStart has 2 starts and 1 line.
    std::vector<std::string> commandLines;
    std::size_t starts;          // calls to start the expansion program
    std::string beforeFirstBox;  // the transcript line just before the first box, when checked
    // Set for the missing file, where the transcript must hold its box and nothing else, not even
    // a change of the pointer.
    bool nothingButTheBoxes = false;
};

// A failing case named by its name, not its bytes.
void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << c.name; }

class ExpandeArquivo : public testing::TestWithParam<ExpansionCase> {};

TEST_P(ExpandeArquivo, TellsTheOperatorAndStartsTheProgramAsExpected) {
    const ExpansionCase& c = GetParam();
    ExpansionFixture fixture(c.installation, c.installationShort, "C:\\Pacote", c.compressedThere);
    fixture.result = c.result;
    for (const ScriptedFailure& f : c.failures) {
        fixture.scripted.failOn(f.operation, f.subject, f.occurrence, f.persistent, Failure(f.error));
    }
    // Queued before expand() runs, because the boxes ask for their answers while it is running.
    for (Answer answer : c.answers) fixture.scripted.answer(answer);
    fixture.expand();
    EXPECT_EQ(fixture.scripted.transcriptOf("box"), c.boxes);
    EXPECT_EQ(fixture.commandLines, c.commandLines);
    EXPECT_EQ(fixture.scripted.calls("syncShell"), c.starts);
    // An answer left over means that a box the case expected never asked for it.
    EXPECT_TRUE(fixture.scripted.allAnswersUsed());
    if (c.nothingButTheBoxes) {
        EXPECT_EQ(fixture.scripted.transcript(), c.boxes);
    }
    if (!c.beforeFirstBox.empty()) {
        // Kept in a local variable, so that the iterators below all belong to the same vector.
        const std::vector<std::string> transcript = fixture.scripted.transcript();
        const auto box = std::find(transcript.begin(), transcript.end(), c.boxes.at(0));
        ASSERT_NE(box, transcript.end());
        // The line before the box is read next, so the box must not be the first line; there would
        // be nothing before it to read.
        ASSERT_NE(box, transcript.begin());
        EXPECT_EQ(*(box - 1), c.beforeFirstBox);
    }
}

// The line for C:\Minha Loja, short form C:\MINHAL~1: with the short forms in place no file
// argument has a blank left to quote.
const std::string kShortLine = "\"C:\\Pacote\\expand.exe\" C:\\MINHAL~1\\LUMITA~1.EX_ C:\\MINHAL~1\\Lumitape.exe";
const std::string kPlainLine = "\"C:\\Pacote\\expand.exe\" C:\\LOJA\\LUMITA~1.EX_ C:\\LOJA\\Lumitape.exe";

// The message carries the short path and a full stop. With its only button, Ok, the box can be
// answered in just one way.
std::string failedExpansion(const std::string& shortCompressed) {
    return boxLine(okError("Um Erro ocorreu ao tentar expandir o arquivo: " + shortCompressed + "."), Answer::Ok);
}

// The program runs once and returns a result of 0 or more: one start, one line, and one box to
// answer with Ok.
ExpansionCase failedWith(const char* name, std::int32_t result) {
    return {name, true, "C:\\Minha Loja", "C:\\MINHAL~1", result, {}, {Answer::Ok},
            {failedExpansion("C:\\MINHAL~1\\LUMITA~1.EX_")}, {kShortLine}, 1, ""};
}

// No answers are queued and no boxes expected, so any box at all fails the case.
ExpansionCase succeededWith(const char* name, std::int32_t result) {
    return {name, true, "C:\\Loja", "C:\\LOJA", result, {}, {}, {}, {kPlainLine}, 1, ""};
}

// The lowest result is written -2147483647 - 1 because 2147483648 alone does not fit in a 32-bit
// int. In IgnoreAfterAFailureFormingTheLine the subject C:\Loja is also part of the compressed
// file's path, whose request is occurrence 1; the folder's own request is therefore 2. In
// IgnoreAfterAFailedStart the result of -1 never comes back, as the program is not reached, and
// the failure box follows in spite of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandeArquivo,
    testing::Values(
        // The path as given, and nothing starts.
        ExpansionCase{"MissingCompressedFile", false, "C:\\Minha Loja", "C:\\MINHAL~1", -1, {}, {Answer::Ok},
                      {boxLine(okError("Arquivo não encontrado:\n\nC:\\Minha Loja\\Lumitape.ex_"), Answer::Ok)}, {}, 0,
                      "", true},
        // Results 0 and up are failures, reported with the short path.
        failedWith("ResultZero", 0), failedWith("ResultOne", 1), failedWith("ResultTwo", 2),
        // Any negative result is success.
        succeededWith("ResultMinusOne", -1), succeededWith("ResultMinusTwo", -2),
        succeededWith("ResultLowest", -2147483647 - 1),
        // The error dialog comes after the pointer is reset; Retry starts it again, and it runs.
        ExpansionCase{"RetryAfterAFailedStart", true, "C:\\Loja", "C:\\LOJA", -1,
                      {{"syncShell", "", 1, false, ErrorNumber::FileNotFound}}, {Answer::Retry},
                      {boxLine(errorDialog("Arquivo não encontrado"), Answer::Retry)}, {kPlainLine}, 2,
                      "pointer: default"},
        // Ignore after a failed start: the expansion counts as failed.
        ExpansionCase{"IgnoreAfterAFailedStart", true, "C:\\Loja", "C:\\LOJA", -1,
                      {{"syncShell", "", 1, true, ErrorNumber::FileNotFound}}, {Answer::Ignore, Answer::Ok},
                      {boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore),
                       failedExpansion("C:\\LOJA\\LUMITA~1.EX_")},
                      {}, 1, ""},
        // Abort ends the expansion quietly.
        ExpansionCase{"AbortAfterAFailedStart", true, "C:\\Loja", "C:\\LOJA", -1,
                      {{"syncShell", "", 1, true, ErrorNumber::PermissionDenied}}, {Answer::Abort},
                      {boxLine(errorDialog("Permissão negada"), Answer::Abort)}, {}, 1, ""},
        // No short form for the compressed file: Ignore keeps its long form.
        ExpansionCase{"IgnoreAfterNoShortFormForTheCompressedFile", true, "C:\\Minha Loja", "C:\\MINHAL~1", -1,
                      {{"getShortPathName", "Lumitape.ex_", 1, false, ErrorNumber::FileNotFound}}, {Answer::Ignore},
                      {boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore)},
                      {"\"C:\\Pacote\\expand.exe\" \"C:\\Minha Loja\\Lumitape.ex_\" C:\\MINHAL~1\\Lumitape.exe"}, 1, ""},
        // The installation folder's short form fails (the compressed file's
        // does not): Ignore starts an empty line.
        ExpansionCase{"IgnoreAfterAFailureFormingTheLine", true, "C:\\Loja", "C:\\LOJA", 0,
                      {{"getShortPathName", "C:\\Loja", 2, false, ErrorNumber::FileNotFound}},
                      {Answer::Ignore, Answer::Ok},
                      {boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore),
                       failedExpansion("C:\\LOJA\\LUMITA~1.EX_")},
                      {""}, 1, ""},
        // Ignore after a failed existence test goes on as if the file were there.
        ExpansionCase{"IgnoreAfterAFailedExistenceTest", true, "C:\\Loja", "C:\\LOJA", -1,
                      {{"list", "Lumitape.ex_", 1, false, ErrorNumber::DeviceUnavailable}}, {Answer::Ignore},
                      {boxLine(errorDialog("Dispositivo não disponível"), Answer::Ignore)}, {kPlainLine}, 1, ""}),
    [](const testing::TestParamInfo<ExpansionCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
