// The summary after the last box: on the terminal, below what was there,
// with the progress window's live lines taken away first, paths with '/'.
#include <gtest/gtest.h>

#include <memory>

#include "console.hpp"
#include "platform/native.hpp"
#include "posix_application.hpp"
#include "test_pipe.hpp"

namespace {

using platform::posix::Console;
using platform::posix::PosixApplication;
using posixtest::Pipe;

// The cases cover a text without a line end, which gains one, a text that already ends with one,
// which gains no second, and a path whose one backslash turns into a slash.
TEST(PosixApplication, SummaryFollowsAnEmptyLineEndsWithALineEndAndShowsPathsWithSlashes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Resumo da atualização:\n  DadosCli.lpd: 2 registros (375 → 347 bytes)",
         "\nResumo da atualização:\n  DadosCli.lpd: 2 registros (375 → 347 bytes)\n"},
        {"Volta à versão anterior:\n  Caixa.lpd ← Caixa.ant\n", "\nVolta à versão anterior:\n  Caixa.lpd ← Caixa.ant\n"},
        {"Resumo da atualização:\n  Registro da atualização: /srv/loja\\Renovex.log",
         "\nResumo da atualização:\n  Registro da atualização: /srv/loja/Renovex.log\n"},
    };
    for (const Case& c : cases) {
        // A fresh pipe and console for each case keep one summary's bytes out of the next
        // comparison.
        Pipe screen;
        Console console(screen.writeEnd(), false);
        auto files = platform::makeFileSystem();
        PosixApplication application("Renovex", *files, console);
        application.showSummary(c.text);
        EXPECT_EQ(screen.drain(), c.shown);
    }
}

TEST(PosixApplication, SummaryReplacesTheLiveLinesOnATerminal) {
    Pipe screen;
    Console console(screen.writeEnd(), true);
    auto files = platform::makeFileSystem();
    PosixApplication application("Renovex", *files, console);
    // Two lines are drawn first, so that the summary has a live block to take away.
    console.drawLiveBlock({"[Atualizando o Lumitape] 100%", "[##########]"});
    application.showSummary("Resumo da atualização:");
    EXPECT_FALSE(console.hasLiveBlock());
    // The block leaves the cursor below its two lines; the expected bytes then return to column
    // one, go up two lines (2A) and clear downwards (J) before the empty line and the summary.
    EXPECT_EQ(screen.drain(),
              "[Atualizando o Lumitape] 100%\n[##########]\n\r\x1b[2A\x1b[J\nResumo da atualização:\n");
}

}  // namespace
