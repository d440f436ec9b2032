// Arguments as the expansion program must receive them.
#include <gtest/gtest.h>

#include "install/command_argument.hpp"

namespace {

TEST(CommandArgument, IsQuotedOnlyWhereABlankOrQuoteOrEmptinessNeedsIt) {
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        {R"(C:\LOJA\LUMITA~1.EX_)", R"(C:\LOJA\LUMITA~1.EX_)"},
        {R"(C:\Minha Loja\Lumitape.ex_)", R"("C:\Minha Loja\Lumitape.ex_")"},
        // Backslashes before the closing quote would escape it unless doubled.
        {R"(C:\Minha Loja\)", R"("C:\Minha Loja\\")"},
        {R"(a\"b)", R"("a\\\"b")"},
        // An empty argument still counts as one.
        {"", R"("")"},
    };
    for (const auto& c : cases) EXPECT_EQ(renovex::commandArgument(c.argument), c.expected) << c.argument;
    EXPECT_EQ(renovex::commandProgram(R"(C:\Pacote\expand.exe)") + renovex::commandArguments({"a b", ""}),
              R"("C:\Pacote\expand.exe" "a b" "")");
}

}  // namespace
