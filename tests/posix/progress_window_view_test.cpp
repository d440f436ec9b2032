// The progress window on a terminal and as plain lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console.hpp"
#include "input_source.hpp"
#include "progress_view.hpp"
#include "terminal_dialogs.hpp"
#include "terminal_windows.hpp"
#include "text_layout.hpp"
#include "test_pipe.hpp"

namespace {

using posixtest::Pipe;


using namespace platform;
using namespace platform::posix;

// The window's geometry in twips: client 3555 wide, lblArq at 285 (2925
// wide), lblBar at 285,525 (2925 x 240), the bar 30 twips inside it.
StatusWindowLayout windowAt(float barWidth, std::string percent, std::string label = "Processando...") {
    StatusWindowLayout layout;
    layout.clientWidth = 3555;
    layout.clientHeight = 1080;
    layout.caption = "Atualizando o Lumitape";
    layout.fileLabel = {285, 135, 2925, 195};
    layout.fileLabelText = std::move(label);
    layout.bar = {315, 555, barWidth, 180};
    layout.barColorBgr = 0x800000;
    layout.barFrame = {285, 525, 2925, 240};
    layout.barFrameText = std::move(percent);
    return layout;
}

TEST(ProgressView, BarColumnsFollowTheBarAgainstTheFramesInnerWidth) {
    const TwipsRect frame{285, 525, 2925, 240};
    struct Case {
        float barWidth;
        int columns;
    };
    // The full bar is 2925 - 60 = 2865 twips: 40 columns of 71.625 twips.
    const std::vector<Case> cases = {
        {0, 0},          {15, 0},       {716.25f, 10},  {1289.25f, 18}, {2865, 40},
        {1432.5f, 20},   {35.8f, 0},    {36, 1},        {5000, 40},     {-10, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filledColumns({315, 555, c.barWidth, 180}, frame, 40), c.columns) << c.barWidth;
    }
    EXPECT_EQ(filledColumns({315, 555, 100, 180}, {0, 0, 60, 240}, 40), 0);
}

TEST(ProgressView, WindowIsDrawnFromItsTwips) {
    // 75 twips a column: client 47 columns, the frame from column 4 to 43
    // (39 wide, 37 inside), the label over the same columns.
    const auto lines = renderProgressWindow(windowAt(716.25f, "25%"), 80, false);
    ASSERT_EQ(lines.size(), 8u);
    for (const std::string& line : lines) EXPECT_EQ(displayWidth(line), 49u) << line;
    EXPECT_EQ(lines[0], "+- Atualizando o Lumitape " + std::string(22, '-') + "+");
    EXPECT_EQ(lines[2], "|    " + std::string(12, ' ') + "Processando..." + std::string(13, ' ') + "    |");
    EXPECT_EQ(lines[4], "|    +" + std::string(37, '-') + "+    |");
    // 25% of 37 columns: 9 columns of bar; the percentage centred over it.
    EXPECT_EQ(lines[5], "|    |" + std::string(9, '#') + std::string(8, ' ') + "25%" + std::string(17, ' ') + "|    |");
    EXPECT_EQ(lines[7], "+" + std::string(47, '-') + "+");
}

TEST(ProgressView, FullBarKeepsThePercentageReadable) {
    const auto plain = renderProgressWindow(windowAt(2865, "100%"), 80, false);
    EXPECT_EQ(plain[5], "|    |" + std::string(16, '#') + "100%" + std::string(17, '#') + "|    |");
    // On a terminal the bar is made of full blocks, the percentage inverted
    // over it.
    auto blocks = [](std::size_t n) { return posix::repeated("\u2588", n); };
    const auto styled = renderProgressWindow(windowAt(2865, "100%"), 80, true);
    EXPECT_EQ(styled[5], "|    |" + blocks(16) + "\x1b[7m100%\x1b[27m" + blocks(17) + "|    |");
    const auto half = renderProgressWindow(windowAt(1432.5f, "50%"), 80, true);
    // Half of 37 columns rounds to 19: the bar ends under the "0".
    EXPECT_EQ(half[5], "|    |" + blocks(17) + "\x1b[7m50\x1b[27m%" + std::string(17, ' ') + "|    |");
    const auto empty = renderProgressWindow(windowAt(0, "0%"), 80, true);
    EXPECT_EQ(empty[5], "|    |" + std::string(17, ' ') + "0% " + std::string(17, ' ') + "|    |");
}

TEST(ProgressView, NarrowTerminalAndLongTextsStayOnOneLineEach) {
    const std::string longLabel(200, 'x');
    for (int columns : {20, 40, 60}) {
        for (const std::string& line : renderProgressWindow(windowAt(2865, "100%", longLabel), columns, false)) {
            EXPECT_LT(displayWidth(line), static_cast<std::size_t>(std::max(columns, 13))) << columns << ": " << line;
        }
    }
}

TEST(ProgressView, PlainLineNamesCaptionLabelAndPercentage) {
    EXPECT_EQ(progressLine(windowAt(0, "41%", "Salvando Data no Livro Caixa...")),
              "[Atualizando o Lumitape] Salvando Data no Livro Caixa... 41%");
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(ProgressOutput, PlainOutputHasOneLinePerChangeOfLabelOrPercentage) {
    Pipe screen;
    Console console(screen.writeEnd(), false);
    TerminalWindows windows(console);
    auto window = windows.showStatusWindow(windowAt(15, "0%"));
    window->setCaption("Atualizando o Lumitape");
    window->setBar({315, 555, 0, 180});
    windows.doEvents();  // the same label and percentage: no new line
    window->setFileLabel("Convertendo");
    window->setBar({315, 555, 100, 180});
    window->setBarFrameText("3%");
    window->setBar({315, 555, 110, 180});
    windows.doEvents();
    window->setBar({315, 555, 115, 180});
    windows.doEvents();  // the bar grew, the percentage did not: no new line
    window->close();
    windows.doEvents();
    EXPECT_EQ(screen.drain(),
              "[Atualizando o Lumitape] Processando... 0%\n"
              "[Atualizando o Lumitape] Convertendo 3%\n");
}

// A change that alters what the window shows waits for the next run of
// events; setting what it already shows changes nothing.
TEST(ProgressOutput, AChangeWaitsForTheNextRunOfEvents) {
    Pipe screen;
    Console console(screen.writeEnd(), false);
    TerminalWindows windows(console);
    auto window = windows.showStatusWindow(windowAt(15, "0%"));
    EXPECT_FALSE(window->changedSinceDrawn());
    window->setBarFrameText("0%");
    window->setBar({315, 555, 15, 180});
    window->setFileLabel("Processando...");
    EXPECT_FALSE(window->changedSinceDrawn());
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"percentage", [&] { window->setBarFrameText("1%"); }},
        {"bar", [&] { window->setBar({315, 555, 30, 180}); }},
        {"label", [&] { window->setFileLabel("Fitas"); }},
        {"caption", [&] { window->setCaption("Outra janela"); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_TRUE(window->changedSinceDrawn()) << c.what;
        windows.doEvents();
        EXPECT_FALSE(window->changedSinceDrawn()) << c.what;
    }
}

TEST(ProgressOutput, TerminalRedrawsInPlaceAndBoxesGoBelow) {
    Pipe screen;
    Pipe answers;
    ::write(answers.writeEnd(), "\n", 1);
    InputSource input(answers.readEnd());
    Console console(screen.writeEnd(), true);
    TerminalWindows windows(console);
    TerminalDialogs dialogs(input, console, "Renovex");
    auto window = windows.showStatusWindow(windowAt(15, "0%"));
    window->setBarFrameText("50%");
    windows.doEvents();
    windows.doEvents();  // nothing changed: nothing drawn
    window->setFileLabel("Criando Atalhos...");
    dialogs.showMessage({"Atualização terminada.", std::nullopt, Buttons::Ok, Icon::Information,
                         DefaultButton::First});
    window->close();
    const std::string shown = screen.drain();

    const std::string up = "\r\x1b[9A\x1b[J";  // a blank line and the 8 of the window
    // First drawing, one redraw in place for 50%, the label drawn before the
    // box, then the window again below the answered box, erased at closing.
    EXPECT_EQ(occurrences(shown, "+- Atualizando o Lumitape"), 4u) << shown;
    EXPECT_EQ(occurrences(shown, up), 3u) << shown;
    const std::size_t box = shown.find("+- Renovex");
    const std::size_t answered = shown.find("linha vazia = OK): OK\n");
    ASSERT_NE(box, std::string::npos);
    ASSERT_NE(answered, std::string::npos);
    EXPECT_LT(shown.rfind("Criando Atalhos...", box), box);
    EXPECT_NE(shown.find("Criando Atalhos...", answered), std::string::npos);
    // Nothing written after the box moves the cursor above it: the window
    // below it is erased only by its own height.
    EXPECT_EQ(shown.find(up, answered), shown.rfind(up));
    EXPECT_EQ(shown.substr(shown.size() - up.size()), up);
}

}  // namespace
