#include <gtest/gtest.h>

#include "driver/progress_window.hpp"
#include "support/scripted_platform.hpp"
#include "support/test_names.hpp"

namespace {

using testsupport::ScriptedPlatform;

struct StatusCase {
    float status;
    float barWidth;
    const char* percent;
};

class ProgressArithmetic : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ProgressArithmetic, BarWidthAndFlooredPercentage) {
    const StatusCase& c = GetParam();
    ScriptedPlatform scripted;
    renovex::ProgressWindow window(scripted.platform().windows);
    window.show();
    window.updtStatus(c.status);
    EXPECT_FLOAT_EQ(scripted.window().bar.width, c.barWidth);
    EXPECT_EQ(scripted.window().percent, c.percent);
    // The bar keeps its place inside the frame whatever the width.
    EXPECT_EQ(scripted.window().bar.left, 315);
    EXPECT_EQ(scripted.window().bar.top, 555);
    EXPECT_EQ(scripted.window().bar.height, 180);
}

INSTANTIATE_TEST_SUITE_P(Fractions, ProgressArithmetic,
                         ::testing::Values(StatusCase{0.0f, 0.0f, "0%"}, StatusCase{1.0f, 2865.0f, "100%"},
                                           StatusCase{0.25f, 716.25f, "25%"},
                                           // 0.45 is 0.449999988 in single precision.
                                           StatusCase{0.45f, 2865.0f * 0.45f, "44%"},
                                           StatusCase{0.1f, 286.5f, "10%"}, StatusCase{0.2f, 573.0f, "20%"},
                                           StatusCase{static_cast<float>(25.0 / 60.0), 2865.0f * (25.0f / 60.0f),
                                                      "41%"}),
                         [](const ::testing::TestParamInfo<StatusCase>& testCase) {
                             return "status_" + testsupport::numberName(testCase.param.status);
                         });

TEST(ProgressWindow, OpensWithOnePixelBarAndInitialTexts) {
    ScriptedPlatform scripted;
    renovex::ProgressWindow window(scripted.platform().windows);
    window.show();
    const auto& state = scripted.window();
    ASSERT_TRUE(state.open);
    EXPECT_EQ(state.layout.caption, "Processando...");
    EXPECT_EQ(state.layout.fileLabelText, "Processando...");
    EXPECT_EQ(state.layout.barFrameText, "0%");
    EXPECT_EQ(state.layout.clientWidth, 3555);
    EXPECT_EQ(state.layout.clientHeight, 1080);
    EXPECT_EQ(state.layout.barColorBgr, 0x800000u);
    EXPECT_EQ(state.layout.bar.left, 315);
    EXPECT_EQ(state.layout.bar.top, 555);
    EXPECT_EQ(state.layout.bar.width, 15);
    EXPECT_EQ(state.layout.bar.height, 180);
    EXPECT_EQ(state.layout.fileLabel.left, 285);
    EXPECT_EQ(state.layout.fileLabel.width, 2925);
    EXPECT_EQ(state.layout.barFrame.top, 525);
    EXPECT_EQ(state.layout.barFrame.height, 240);
}

TEST(ProgressWindow, EveryReportLetsEventsRunAfterDrawing) {
    ScriptedPlatform scripted;
    renovex::ProgressWindow window(scripted.platform().windows);
    window.show();
    scripted.clearTranscript();
    window.updtStatus(0.5f);
    EXPECT_EQ(scripted.transcript(), (std::vector<std::string>{"bar: 1432.5", "percent: 50%", "events"}));
}

// A text is sent only when it changes, and events run only when a report
// changed the picture (a new text, or the bar a pixel wider: 15 twips on the
// scripted screen); the window ends showing what every report drawn in full
// would have left.
TEST(ProgressWindow, TextsAndEventsOnlyForANewPicture) {
    ScriptedPlatform scripted;
    renovex::ProgressWindow window(scripted.platform().windows);
    window.show();
    scripted.clearTranscript();
    window.setCaption("Processando...");
    window.setLabel("Processando...");
    window.updtStatus(0.0f);     // the one-pixel bar of the opening goes
    window.updtStatus(0.004f);   // one pixel again
    window.updtStatus(0.005f);   // still one pixel
    window.updtStatus(0.25f);
    window.updtStatus(0.2505f);  // the same pixels, the same percentage
    window.setLabel("Fitas");
    window.setLabel("Fitas");
    window.setCaption("Atualizando o Lumitape");
    window.setCaption("Atualizando o Lumitape");
    window.updtStatus(1.0f);
    window.updtStatus(1.0f);
    // The bar spans the frame's 2925 twips less its 30-twip inset on each side: 2865 twips at 100%.
    const auto bar = [](float status) { return "bar: " + testsupport::twipsText(2865.0f * status); };
    EXPECT_EQ(scripted.transcript(),
              (std::vector<std::string>{bar(0.0f), "events", bar(0.004f), "events", bar(0.005f), bar(0.25f),
                                        "percent: 25%", "events", bar(0.2505f), "label: Fitas",
                                        "caption: Atualizando o Lumitape", "bar: 2865", "percent: 100%", "events",
                                        "bar: 2865"}));
    const auto& state = scripted.window();
    EXPECT_EQ(state.label, "Fitas");
    EXPECT_EQ(state.caption, "Atualizando o Lumitape");
    EXPECT_EQ(state.percent, "100%");
    EXPECT_FLOAT_EQ(state.bar.width, 2865.0f);
}

// A window shown again starts from its opening texts.
TEST(ProgressWindow, ShownAgainSendsTheTextsOnceMore) {
    ScriptedPlatform scripted;
    renovex::ProgressWindow window(scripted.platform().windows);
    window.show();
    window.setLabel("Fitas");
    window.updtStatus(0.5f);
    window.close();
    window.show();
    scripted.clearTranscript();
    window.setLabel("Fitas");
    window.updtStatus(0.5f);
    EXPECT_EQ(scripted.transcript(), (std::vector<std::string>{"label: Fitas", "bar: 1432.5", "percent: 50%", "events"}));
}

}  // namespace
