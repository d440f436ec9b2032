// The start-up shortcut: the question, the shell link with its refused-link
// message, and the Program Manager conversation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/mod_shell_link.hpp"
#include "install/shell_link.hpp"
#include "install/startup_shortcut.hpp"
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
using testsupport::shellLinkLine;

// Checks criaAtalhoInicio by comparing the scripted platform's transcript with expected lines.
// After a Yes, the platform's two shell answers choose the way: one shell link call, or a DDE
// conversation with Program Manager. The scripted platform takes the shell link way unless
// withoutShellLinks is called first, and answers, link results and failures must likewise be set
// before the call. The helpers below build the expected boxes and conversations and filter the
// transcript; the small text and platform functions are tested on their own.
const MessageBox kQuestion{"Deseja que o Lúmitape inicie sempre que o seu computador for ligado ?", "Lumitape",
                           Buttons::YesNo, Icon::Question, DefaultButton::First};
const renovex::InstallationFolder kLoja{"C:\\Loja"};
// The blank in this folder name shows how each way passes on a path with blanks: the shell link
// takes it long and unquoted, Program Manager gets the short form.
const renovex::InstallationFolder kMinhaLoja{"C:\\Minha Loja"};

MessageBox refusedLink(const std::string& name) {
    return {"Não foi possivel criar o link para " + name, "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation,
            DefaultButton::First};
}

// Leaves out other kinds of lines, such as pointer changes, but keeps the order between boxes and
// calls. DDE lines are kept too, so a conversation started beside a shell link would show up in
// the comparison.
std::vector<std::string> shellAndBoxes(const ScriptedPlatform& scripted) {
    std::vector<std::string> lines;
    for (const std::string& line : scripted.transcript()) {
        std::string_view kind = testsupport::kindOf(line);
        if (kind == "box" || kind == "shell" || kind == "dde") lines.push_back(line);
    }
    return lines;
}

// Program Manager only: no shell platform, no shell links.
void withoutShellLinks(ScriptedPlatform& scripted) {
    // The value 1 lacks bit two, and the 0 below has an empty low word, so both tests for shell
    // links fail; this is the PlatformCase{1, 0} of the table further down.
    scripted.setWinPlatform(1);
    scripted.setNtWithShell(0);
}

// --- the small helpers ---------------------------------------------------------

struct TextCase {
    const char* name;
    std::string text;
    std::string trimmed;
    std::string apostrophes;
};

class ShellLinkTexts : public testing::TestWithParam<TextCase> {};

// Both functions get the same raw text; neither works on the other's result.
TEST_P(ShellLinkTexts, TrimQuotesAndQuotesToApostrophes) {
    EXPECT_EQ(renovex::TrimQuotes(GetParam().text), GetParam().trimmed);
    EXPECT_EQ(renovex::QuotesToApostrophes(GetParam().text), GetParam().apostrophes);
}

// Trimming drops the outer blanks and then one pair of quotes, but only if there is one at each
// end. The text "meio"termo starts with a quote and ends in a letter, so it stays whole, and a
// lone quote is not taken for a pair. Turning quotes into apostrophes changes every quote and
// keeps the blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShellLinkTexts,
    testing::Values(TextCase{"no_quotes", "Lumitape", "Lumitape", "Lumitape"},
                    TextCase{"quoted_among_blanks", "  \"C:\\Loja\\Lumitape.exe\"  ", "C:\\Loja\\Lumitape.exe",
                             "  'C:\\Loja\\Lumitape.exe'  "},
                    TextCase{"quotes_inside", "\"meio\"termo", "\"meio\"termo", "'meio'termo"},
                    TextCase{"opening_quote_only", "\"só no início", "\"só no início", "'só no início"},
                    TextCase{"two_quotes", "\"\"", "", "''"}, TextCase{"one_quote", "\"", "\"", "'"},
                    TextCase{"blanks_only", "   ", "", "   "}, TextCase{"empty", "", "", ""},
                    TextCase{"blanks_inside_quotes_kept", "\" com espaços \"", " com espaços ", "' com espaços '"}),
    testsupport::ByName{});

// The two inputs come first, then what IsShellPlatform and UseShellLinks must answer for them.
struct PlatformCase {
    std::int32_t winPlatform;
    std::int32_t ntWithShell;
    bool shellPlatform;
    bool shellLinks;
};

class WhichLinks : public testing::TestWithParam<PlatformCase> {};

TEST_P(WhichLinks, LooksAtBitTwoThenAtTheLowWordOfTheShellAnswer) {
    ScriptedPlatform scripted;
    scripted.setWinPlatform(GetParam().winPlatform);
    scripted.setNtWithShell(GetParam().ntWithShell);
    EXPECT_EQ(renovex::IsShellPlatform(scripted.platform().shell), GetParam().shellPlatform);
    EXPECT_EQ(renovex::UseShellLinks(scripted.platform().shell), GetParam().shellLinks);
    // The shell question is asked only off a shell platform.
    EXPECT_EQ(scripted.calls("fNTWithShell"), GetParam().shellPlatform ? 0u : 1u);
}

// For the platform, 6 is 4+2 and has bit two, 5 is 4+1 and has not, and -1 has every bit set. For
// the shell answer only the low word counts: 0x10000 leaves 0 there and gives no links, 0x10001
// leaves 1 and does.
INSTANTIATE_TEST_SUITE_P(Platforms, WhichLinks,
                         testing::Values(PlatformCase{2, 0, true, true}, PlatformCase{-1, 0, true, true},
                                         PlatformCase{6, 0, true, true}, PlatformCase{1, 0, false, false},
                                         PlatformCase{0, 1, false, true}, PlatformCase{5, -1, false, true},
                                         PlatformCase{1, 0x10000, false, false}, PlatformCase{0, 0x10001, false, true}),
                         [](const testing::TestParamInfo<PlatformCase>& testCase) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so a negative number cannot go in with its sign.
                             return "platform_" + testsupport::numberName(testCase.param.winPlatform) + "_shell_" +
                                    testsupport::numberName(testCase.param.ntWithShell);
                         });

// --- the question ---------------------------------------------------------------

TEST(CriaAtalhoInicio, NoMakesNoLinkAndShowsNothingMore) {
    ScriptedPlatform scripted;
    scripted.answer(Answer::No);
    // Declining is not a failure: true tells the caller to go on.
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
    // The whole transcript is compared, so after a No not even a pointer change or a look at a
    // file may follow.
    EXPECT_EQ(scripted.transcript(), (std::vector<std::string>{boxLine(kQuestion, Answer::No)}));
}

TEST(CriaAtalhoInicio, YesWithShellLinksMakesOneLinkToTheProgramFile) {
    ScriptedPlatform scripted;
    scripted.answer(Answer::Yes);
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kMinhaLoja));
    EXPECT_EQ(shellAndBoxes(scripted),
              (std::vector<std::string>{boxLine(kQuestion, Answer::Yes),
                                        shellLinkLine("Iniciar", "Lumitape", "C:\\Minha Loja\\Lumitape.exe", "", 1)}));
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST(CriaAtalhoInicio, RefusedLinkOffersRetryAndIgnoreEndsTheAttemptSilently) {
    ScriptedPlatform scripted;
    // Zero is the shell's refusal. Two of them are needed, one for the first call and one for the
    // call Retry makes.
    scripted.setShellLinkResults({0, 0});
    scripted.answer(Answer::Yes);
    scripted.answer(Answer::Retry);
    scripted.answer(Answer::Ignore);
    // Ignore gives true just as a No does, so the caller cannot tell from the result that the link
    // is missing.
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
    const std::string call = shellLinkLine("Iniciar", "Lumitape", "C:\\Loja\\Lumitape.exe", "", 0);
    EXPECT_EQ(shellAndBoxes(scripted),
              (std::vector<std::string>{boxLine(kQuestion, Answer::Yes), call,
                                        boxLine(refusedLink("Lumitape"), Answer::Retry), call,
                                        boxLine(refusedLink("Lumitape"), Answer::Ignore)}));
}

// Retry makes the link; Anular ends the attempt and tells the caller, so
// that the run ends as Anular ends it everywhere else.
TEST(CriaAtalhoInicio, RefusedLinkThenRetrySucceedsAndAbortIsReported) {
    for (Answer second : {Answer::Retry, Answer::Abort}) {
        ScriptedPlatform scripted;
        // The second result is 7 and not 1, which shows that a nonzero answer other than 1 also
        // counts as a made link. With Abort it is never reached, hence the single call.
        scripted.setShellLinkResults({0, 7});
        scripted.answer(Answer::Yes);
        scripted.answer(second);
        EXPECT_EQ(renovex::criaAtalhoInicio(scripted.platform(), kLoja), second == Answer::Retry);
        EXPECT_EQ(scripted.calls("fCreateShellLink"), second == Answer::Retry ? 2u : 1u);
        EXPECT_TRUE(scripted.allAnswersUsed());
        EXPECT_EQ(scripted.transcriptOf("box").size(), 2u);
    }
}

TEST(CriaAtalhoInicio, FailuresOfTheShellReachTheCaller) {
    ScriptedPlatform scripted;
    // A failure thrown by the call is not the same as a zero result: it passes through
    // criaAtalhoInicio without the refused-link box. It is set for the first call only, so the
    // second one below goes through.
    scripted.failOn("fCreateShellLink", "", 1, false, Failure(ErrorNumber::DllNotFound));
    scripted.answer(Answer::Yes);
    EXPECT_THROW(static_cast<void>(renovex::criaAtalhoInicio(scripted.platform(), kLoja)), Failure);
    EXPECT_EQ(scripted.transcriptOf("box"), (std::vector<std::string>{boxLine(kQuestion, Answer::Yes)}));

    // What the sequence's Retry does: the whole step again, question first.
    scripted.answer(Answer::Yes);
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine(kQuestion, Answer::Yes), boxLine(kQuestion, Answer::Yes)}));
    // The call that threw is counted too.
    EXPECT_EQ(scripted.calls("fCreateShellLink"), 2u);
}

TEST(ShellLink, QuotedPathLosesItsQuotesAndTheNamesQuotesBecomeApostrophes) {
    ScriptedPlatform scripted;
    renovex::ShellLink link(scripted.platform());
    // The two texts are treated differently. The path loses its outer blanks and its pair of
    // quotes; the name loses only the outer blanks, and its three quotes all become apostrophes,
    // giving 'Lumi'tape'.
    EXPECT_TRUE(link.CreateLink("Iniciar", " \"Lumi\"tape\" ", " \"C:\\Loja\\Lumitape.exe\" ", "/x"));
    EXPECT_EQ(scripted.transcriptOf("shell"),
              (std::vector<std::string>{shellLinkLine("Iniciar", "'Lumi'tape'", "C:\\Loja\\Lumitape.exe", "/x", 1)}));
}

// --- Program Manager ---------------------------------------------------------------

std::vector<std::string> conversation(const std::string& addItem, int failedTopics = 0) {
    std::vector<std::string> lines = {"pointer: hourglass"};
    // Each failed attempt is followed by one round of events before the next. With failedTopics at
    // 3 this gives three such pairs, and the fourth attempt opens the topic.
    for (int i = 0; i < failedTopics; ++i) {
        lines.push_back(testsupport::failedLine("dde: topic PROGMAN|PROGMAN", ErrorNumber::DeviceUnavailable));
        lines.push_back("events");
    }
    // At twenty failures the attempts are used up, so there is neither an opened topic nor the
    // first return to the default pointer.
    if (failedTopics < 20) {
        lines.push_back("dde: topic PROGMAN|PROGMAN");
        lines.push_back("pointer: default");
    }
    lines.push_back("dde: mode 2");
    // These ten rounds come after the topic and are separate from those between attempts; with
    // twenty failed attempts the total is 30.
    for (int i = 0; i < 10; ++i) lines.push_back("events");
    lines.push_back("dde: timeout 100");
    lines.push_back("dde: execute [CreateGroup(Iniciar)]");
    // Takes an existing item of this name away before AddItem, so making the shortcut again leaves
    // one item and not two.
    lines.push_back("dde: execute [ReplaceItem(Lumitape)]");
    lines.push_back("dde: execute " + addItem);
    // Closing takes two steps, the mode first and then the empty topic, and the pointer goes back
    // to default at the very end.
    lines.push_back("dde: mode 0");
    lines.push_back("dde: topic ");
    lines.push_back("pointer: default");
    return lines;
}

// Unlike shellAndBoxes, this keeps pointer and event lines, which conversation() lists as well,
// and drops the question.
std::vector<std::string> withoutBoxes(const ScriptedPlatform& scripted) {
    std::vector<std::string> lines;
    for (const std::string& line : scripted.transcript())
        if (testsupport::kindOf(line) != "box") lines.push_back(line);
    return lines;
}

TEST(ProgramManager, TheItemIsAddedWithTheShortPathAndExactCommands) {
    ScriptedPlatform scripted;
    withoutShellLinks(scripted);
    scripted.writeFile("C:\\Minha Loja\\Lumitape.exe", {});
    scripted.setShortPath("C:\\Minha Loja\\Lumitape.exe", "C:\\MINHAL~1\\LUMITAPE.EXE");
    scripted.answer(Answer::Yes);
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kMinhaLoja));
    // The blank between the path and the comma belongs to the command, and the comparison is
    // exact.
    EXPECT_EQ(withoutBoxes(scripted), conversation("[AddItem(C:\\MINHAL~1\\LUMITAPE.EXE ,Lumitape,,,)]"));
    EXPECT_EQ(scripted.calls("fCreateShellLink"), 0u);
    EXPECT_EQ(scripted.mousePointer(), platform::MousePointer::Default);
}

TEST(ProgramManager, TheTopicIsTriedAgainWithEventsBetween) {
    ScriptedPlatform scripted;
    withoutShellLinks(scripted);
    scripted.writeFile("C:\\Loja\\Lumitape.exe", {});
    scripted.setShortPath("C:\\Loja\\Lumitape.exe", "C:\\LOJA\\LUMITAPE.EXE");
    // Each failure covers one occurrence, so attempts one to three fail and the fourth succeeds.
    for (int occurrence = 1; occurrence <= 3; ++occurrence)
        scripted.failOn("setLinkTopic", "PROGMAN", occurrence, false, Failure(ErrorNumber::DeviceUnavailable));
    scripted.answer(Answer::Yes);
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
    EXPECT_EQ(withoutBoxes(scripted), conversation("[AddItem(C:\\LOJA\\LUMITAPE.EXE ,Lumitape,,,)]", 3));
}

// The conversation is still carried to its end and closed; then the item
// that could not be made is the step's failure, not a quiet success.
TEST(ProgramManager, AConversationThatNeverOpensIsReportedAfterTwentyAttempts) {
    ScriptedPlatform scripted;
    withoutShellLinks(scripted);
    scripted.writeFile("C:\\Loja\\Lumitape.exe", {});
    scripted.setShortPath("C:\\Loja\\Lumitape.exe", "C:\\LOJA\\LUMITAPE.EXE");
    // Here the failures last from the first call on, for doEvents too, so the counts below also
    // show that no single failure cuts the conversation short.
    for (const char* operation : {"setLinkTopic", "setLinkMode", "setLinkTimeout", "linkExecute", "doEvents"})
        scripted.failOn(operation, "", 1, true, Failure(ErrorNumber::DeviceUnavailable));
    scripted.answer(Answer::Yes);
    // A try block rather than EXPECT_THROW, because the number of the failure is checked as well.
    try {
        static_cast<void>(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
        ADD_FAILURE() << "a conversation that never opened was taken for a made item";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::DeviceUnavailable);
    }
    EXPECT_EQ(scripted.calls("setLinkTopic", "PROGMAN"), 20u);
    // Twenty rounds between the attempts and ten after them.
    EXPECT_EQ(scripted.calls("doEvents"), 30u);
    EXPECT_EQ(scripted.calls("linkExecute"), 3u);
    EXPECT_EQ(scripted.calls("setLinkMode"), 2u);
    // The twenty attempts to open, plus the empty topic that closes the conversation.
    EXPECT_EQ(scripted.calls("setLinkTopic"), 21u);
    EXPECT_EQ(scripted.mousePointer(), platform::MousePointer::Default);
    EXPECT_TRUE(scripted.allAnswersUsed());
}

// Any command Program Manager refuses leaves the item unmade: the
// conversation is closed, then the refusal reaches the step.
TEST(ProgramManager, ARefusedCommandIsReportedOnceTheConversationIsClosed) {
    for (const char* refused : {"CreateGroup", "ReplaceItem", "AddItem"}) {
        SCOPED_TRACE(refused);
        ScriptedPlatform scripted;
        withoutShellLinks(scripted);
        scripted.writeFile("C:\\Loja\\Lumitape.exe", {});
        scripted.setShortPath("C:\\Loja\\Lumitape.exe", "C:\\LOJA\\LUMITAPE.EXE");
        scripted.failOn("linkExecute", refused, 1, false, Failure(ErrorNumber::DeviceUnavailable));
        scripted.answer(Answer::Yes);
        EXPECT_THROW(static_cast<void>(renovex::criaAtalhoInicio(scripted.platform(), kLoja)), Failure);
        const std::vector<std::string> dde = scripted.transcriptOf("dde");
        // Must stop the test when the list is too short: size() is unsigned, so size() - 2 would
        // wrap round to a huge index.
        ASSERT_GE(dde.size(), 2u);
        EXPECT_EQ(dde[dde.size() - 2], "dde: mode 0");
        EXPECT_EQ(dde.back(), "dde: topic ");
        // Three calls whichever command is refused: the ones after the refusal are still sent, and
        // the failure is held back until the conversation is closed.
        EXPECT_EQ(scripted.calls("linkExecute"), 3u);
        EXPECT_EQ(scripted.mousePointer(), platform::MousePointer::Default);
    }
}

TEST(ProgramManager, AProgramFileWithoutAShortFormIsAFailureOfTheStep) {
    ScriptedPlatform scripted;
    withoutShellLinks(scripted);
    // Only the folder exists, without the program file and without a short form for it.
    scripted.makeFolder("C:\\Loja");
    scripted.answer(Answer::Yes);
    try {
        static_cast<void>(renovex::criaAtalhoInicio(scripted.platform(), kLoja));
        ADD_FAILURE() << "no failure without a short form";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::FileNotFound);
    }
    // The short path is fetched before the conversation opens, so this failure leaves nothing to
    // close.
    EXPECT_TRUE(scripted.transcriptOf("dde").empty());
}

TEST(ProgramManager, APathThatCouldEndTheCommandIsQuoted) {
    // With short names switched off the long path comes back; its comma and
    // brackets must not end the parameter or start a command of their own.
    const std::string folder = "C:\\Loja, (nova)][DeleteGroup(Iniciar)]";
    ScriptedPlatform scripted;
    withoutShellLinks(scripted);
    scripted.writeFile(folder + "\\Lumitape.exe", {});
    // The short form is the long path itself, as when the volume keeps no short names.
    scripted.setShortPath(folder + "\\Lumitape.exe", folder + "\\Lumitape.exe");
    scripted.answer(Answer::Yes);
    EXPECT_TRUE(renovex::criaAtalhoInicio(scripted.platform(), renovex::InstallationFolder(folder)));
    // The quotes take in the trailing blank as well, while in the plain case above the path stands
    // unquoted with the blank before the comma.
    EXPECT_EQ(withoutBoxes(scripted),
              conversation("[AddItem(\"C:\\Loja, (nova)][DeleteGroup(Iniciar)]\\Lumitape.exe \",Lumitape,,,)]"));
}

}  // namespace
