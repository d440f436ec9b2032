// LumitapeTemp's one warning.
#include <gtest/gtest.h>

#include "lumitape_temp.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;

const platform::MessageBox kWarning{"Execute a atualização para a versão 1.2.2.\nO nome do arquivo é Renov121122.exe.",
                                    "Lumitape", platform::Buttons::Ok, platform::Icon::Exclamation,
                                    platform::DefaultButton::First};

// A box with OK alone answers OK however it is closed (button, close box,
// Escape); the program then ends.
TEST(PlaceholderWarning, IsShownOnceAndNothingElseHappens) {
    testsupport::ScriptedPlatform scripted;
    scripted.answer(Answer::Ok);
    lumitape_temp::runLumitapeTemp(scripted.platform().dialogs);
    EXPECT_EQ(scripted.transcript(), (std::vector<std::string>{testsupport::boxLine(kWarning, Answer::Ok)}));
    EXPECT_TRUE(scripted.allAnswersUsed());
}

}  // namespace
