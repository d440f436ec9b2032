// Expanding the shipped program file: the short path helpers, the command
// line handed to the expansion program, and what the operator is told.
#include <gtest/gtest.h>

#include <algorithm>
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
    std::uint32_t getShortPathName(const std::string&, std::string& buffer) override {
        bufferSizes.push_back(buffer.size());
        if (buffer.size() < shortForm_.size() + 1) return static_cast<std::uint32_t>(shortForm_.size() + 1);
        buffer.replace(0, shortForm_.size() + 1, shortForm_ + '\0');
        return static_cast<std::uint32_t>(shortForm_.size());
    }
    std::vector<std::size_t> bufferSizes;

private:
    std::string shortForm_;
};

TEST(PegaCaminhoCurto, AsksWithThreeHundredCharactersAndCutsAtTheNul) {
    const std::string longest = "C:\\" + std::string(296, 'A');  // 299 characters and its NUL
    FixedShortForm processes(longest);
    EXPECT_EQ(renovex::pegaCaminhoCurto(processes, "C:\\whatever"), longest);
    EXPECT_EQ(processes.bufferSizes, (std::vector<std::size_t>{300}));
}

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
    try {
        renovex::pegaCaminhoCurto(scripted.platform().processes, "C:\\Minha Loja\\Falta.exe");
        ADD_FAILURE() << "a missing path has no short form";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::FileNotFound);
    }
}

// --- ExpandeArquivo ----------------------------------------------------------

struct ExpansionFixture {
    ExpansionFixture(const std::string& installation, const std::string& installationShort,
                     const std::string& updater) : folder(installation), compressed(installation + "\\Lumitape.ex_") {
        scripted.setProgramFolder(updater);
        scripted.writeFile(compressed, {'S', 'Z', 'D', 'D'});
        scripted.setShortPath(installation, installationShort);
        scripted.setShortPath(compressed, installationShort == installation ? compressed
                                                                              : installationShort + "\\LUMITA~1.EX_");
        scripted.onProcess([this](const std::string& line) {
            commandLines.push_back(line);
            return result;
        });
    }
    void expand() { renovex::expandeArquivo(scripted.platform(), folder, compressed, "Lumitape.exe"); }

    ScriptedPlatform scripted;
    std::string folder;
    std::string compressed;
    std::vector<std::string> commandLines;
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

TEST_P(ExpansionCommandLine, QuotesTheProgramAndOnlyFileArgumentsWithBlanks) {
    const CommandLineCase& c = GetParam();
    ExpansionFixture fixture(c.installation, c.installationShort, c.updater);
    fixture.expand();
    EXPECT_EQ(fixture.commandLines, (std::vector<std::string>{c.expected}));
    EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty());
}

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

TEST(ExpandeArquivo, MissingCompressedFileIsReportedWithThePathAsGivenAndNothingStarts) {
    ScriptedPlatform scripted;
    scripted.makeFolder("C:\\Minha Loja");
    scripted.answer(Answer::Ok);
    renovex::expandeArquivo(scripted.platform(), "C:\\Minha Loja", "C:\\Minha Loja\\Lumitape.ex_", "Lumitape.exe");
    EXPECT_EQ(scripted.transcript(),
              (std::vector<std::string>{boxLine(okError("Arquivo não encontrado:\n\nC:\\Minha Loja\\Lumitape.ex_"), Answer::Ok)}));
    EXPECT_EQ(scripted.calls("syncShell"), 0u);
}

TEST(ExpandeArquivo, FailedExpansionIsReportedWithTheShortPath) {
    for (std::int32_t result : {0, 1, 2}) {
        ExpansionFixture fixture("C:\\Minha Loja", "C:\\MINHAL~1", "C:\\Pacote");
        fixture.result = result;
        fixture.scripted.answer(Answer::Ok);
        fixture.expand();
        EXPECT_EQ(fixture.scripted.transcriptOf("box"),
                  (std::vector<std::string>{boxLine(
                      okError("Um Erro ocorreu ao tentar expandir o arquivo: C:\\MINHAL~1\\LUMITA~1.EX_."), Answer::Ok)}))
            << "result " << result;
    }
}

TEST(ExpandeArquivo, AnyNegativeResultIsSuccess) {
    for (std::int32_t result : {-1, -2, -2147483647 - 1}) {
        ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
        fixture.result = result;
        fixture.expand();
        EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty()) << "result " << result;
    }
}

TEST(ExpandeArquivo, ProgramThatCannotStartMeetsTheErrorDialogAfterThePointerIsReset) {
    ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
    fixture.scripted.failOn("syncShell", "", 1, false, Failure(ErrorNumber::FileNotFound));
    fixture.scripted.answer(Answer::Retry);
    fixture.expand();
    const std::vector<std::string> transcript = fixture.scripted.transcript();
    const std::string dialog = boxLine(errorDialog("Arquivo não encontrado"), Answer::Retry);
    auto box = std::find(transcript.begin(), transcript.end(), dialog);
    ASSERT_NE(box, transcript.end());
    ASSERT_NE(box, transcript.begin());
    EXPECT_EQ(*(box - 1), "pointer: default");
    // Retry started it again, and this time it ran.
    EXPECT_EQ(fixture.commandLines.size(), 1u);
    EXPECT_EQ(fixture.scripted.calls("syncShell"), 2u);
    EXPECT_EQ(fixture.scripted.transcriptOf("box").size(), 1u);
}

TEST(ExpandeArquivo, IgnoreAfterAFailedStartReportsTheExpansionAsFailed) {
    ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
    fixture.scripted.failOn("syncShell", "", 1, true, Failure(ErrorNumber::FileNotFound));
    fixture.scripted.answer(Answer::Ignore);
    fixture.scripted.answer(Answer::Ok);
    fixture.expand();
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{
                  boxLine(errorDialog("Arquivo não encontrado"), Answer::Ignore),
                  boxLine(okError("Um Erro ocorreu ao tentar expandir o arquivo: C:\\LOJA\\LUMITA~1.EX_."), Answer::Ok)}));
}

TEST(ExpandeArquivo, AbortInTheErrorDialogEndsTheExpansionQuietly) {
    ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
    fixture.scripted.failOn("syncShell", "", 1, true, Failure(ErrorNumber::PermissionDenied));
    fixture.scripted.answer(Answer::Abort);
    fixture.expand();
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(errorDialog("Permissão negada"), Answer::Abort)}));
}

TEST(ExpandeArquivo, IgnoreAfterNoShortFormForTheCompressedFileKeepsItsLongForm) {
    ExpansionFixture fixture("C:\\Minha Loja", "C:\\MINHAL~1", "C:\\Pacote");
    fixture.scripted.failOn("getShortPathName", "Lumitape.ex_", 1, false, Failure(ErrorNumber::FileNotFound));
    fixture.scripted.answer(Answer::Ignore);
    fixture.expand();
    EXPECT_EQ(fixture.commandLines,
              (std::vector<std::string>{
                  "\"C:\\Pacote\\expand.exe\" \"C:\\Minha Loja\\Lumitape.ex_\" C:\\MINHAL~1\\Lumitape.exe"}));
}

TEST(ExpandeArquivo, IgnoreAfterAFailureFormingTheLineStartsAnEmptyLine) {
    ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
    fixture.result = 0;
    // The installation folder's short form fails; the compressed file's does not.
    fixture.scripted.failOn("getShortPathName", "C:\\Loja", 2, false, Failure(ErrorNumber::FileNotFound));
    fixture.scripted.answer(Answer::Ignore);
    fixture.scripted.answer(Answer::Ok);
    fixture.expand();
    EXPECT_EQ(fixture.commandLines, (std::vector<std::string>{""}));
    EXPECT_EQ(fixture.scripted.transcriptOf("box").size(), 2u);
}

TEST(ExpandeArquivo, IgnoreAfterAFailedExistenceTestGoesOnAsIfTheFileWereThere) {
    ExpansionFixture fixture("C:\\Loja", "C:\\LOJA", "C:\\Pacote");
    fixture.scripted.failOn("list", "Lumitape.ex_", 1, false, Failure(ErrorNumber::DeviceUnavailable));
    fixture.scripted.answer(Answer::Ignore);
    fixture.expand();
    EXPECT_EQ(fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(errorDialog("Dispositivo não disponível"), Answer::Ignore)}));
    EXPECT_EQ(fixture.commandLines.size(), 1u);
}

}  // namespace
