// How a Windows-shaped command line is split into the arguments the started
// program receives.
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::posix::splitCommandLine;
using Arguments = std::vector<std::string>;

// One row of the table below. The line is split once and compared with the full expected list,
// whose first element is the program itself.
struct SplitCase {
    // Used as the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::string line;
    Arguments expected;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

// The line is streamed into the message because the test name alone does not show which input
// failed.
TEST_P(SplitCommandLine, GivesTheArgumentsAWindowsProgramReceives) {
    EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().expected) << GetParam().line;
}

// Raw strings keep backslashes as written, while \t in the plain literals is a real tab. Before a
// quote, backslashes pair up: three give one backslash and a literal quote (a\"b), four give two
// and a quote that opens a group (a\\b c). Inside quotes, a doubled quote gives one literal quote
// and ends the group, so a"b"" becomes ab" and the next blank separates again. An empty or blank
// line still gives one element, an empty program name, never an empty list.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLine,
    testing::Values(
        SplitCase{"ExpansionLine",
                  R"("C:\Arquivos de programas\Pacote\expand.exe" C:\LOJA\LUMITA~1.EX_ C:\LOJA\Lumitape.exe)",
                  {R"(C:\Arquivos de programas\Pacote\expand.exe)", R"(C:\LOJA\LUMITA~1.EX_)",
                   R"(C:\LOJA\Lumitape.exe)"}},
        SplitCase{"QuotedFileArguments", R"("C:\P\expand.exe" "C:\Minha Loja\Lumitape.ex_" "C:\Minha Loja\Lumitape.exe")",
                  {R"(C:\P\expand.exe)", R"(C:\Minha Loja\Lumitape.ex_)", R"(C:\Minha Loja\Lumitape.exe)"}},
        SplitCase{"UnquotedProgramEndsAtBlank", "prog\ta  b", {"prog", "a", "b"}},
        // The program path takes no escapes: a backslash before its closing
        // quote stays a backslash.
        SplitCase{"ProgramPathKeepsBackslashBeforeQuote", R"("C:\dir\" x)", {R"(C:\dir\)", "x"}},
        SplitCase{"QuotesGroupBlanks", R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
        SplitCase{"EscapedQuoteAndLoneBackslash", R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
        SplitCase{"BackslashesBeforeLettersAreLiteral", R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
        SplitCase{"OddBackslashesBeforeQuote", R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
        SplitCase{"EvenBackslashesBeforeQuote", R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
        SplitCase{"DoubledQuoteInsideQuotesEndsThem", R"(p a"b"" c d)", {"p", R"(ab")", "c", "d"}},
        SplitCase{"TripleQuoteIsLiteral", R"(p """a""" b)", {"p", R"("a")", "b"}},
        SplitCase{"EmptyQuotedArgumentIsKept", R"(p "" x)", {"p", "", "x"}},
        SplitCase{"TrailingBlanksAddNothing", "p a \t ", {"p", "a"}},
        SplitCase{"TrailingBackslashesStay", R"(p a\\)", {"p", R"(a\\)"}},
        SplitCase{"ShellCharactersAreOrdinary", R"(p "x; $(rm -rf /) `id` | y" &z)",
                  {"p", "x; $(rm -rf /) `id` | y", "&z"}},
        SplitCase{"EmptyLineHasNoProgram", "", {""}},
        SplitCase{"BlankLineHasNoProgram", "   ", {""}}),
    [](const testing::TestParamInfo<SplitCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
