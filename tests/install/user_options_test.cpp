// The two printing options switched on in the operator's settings.
#include <gtest/gtest.h>

#include "install/user_options.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::ErrorNumber;
using platform::Failure;
using testsupport::ScriptedPlatform;
using testsupport::settingLine;

// The two saves share the application and section and differ only in the key. The tests compare
// them in this order, so ImpNotaVda has to be saved before ImpNotaVdaCli.
const std::string kFirst = settingLine("Lumitape", "Opções", "ImpNotaVda", "1");
const std::string kSecond = settingLine("Lumitape", "Opções", "ImpNotaVdaCli", "1");

TEST(UserOptions, BothOptionsAreCreatedWhereNothingWasSaved) {
    ScriptedPlatform scripted;
    renovex::gravaOpcoes(scripted.platform().settings);
    // Comparing the whole list also catches an extra save or a swapped order, which the two value
    // checks below would miss.
    EXPECT_EQ(scripted.transcriptOf("setting"), (std::vector<std::string>{kFirst, kSecond}));
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVda"), "1");
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
}

TEST(UserOptions, EarlierValuesAreReplacedWithoutBeingRead) {
    ScriptedPlatform scripted;
    // Starting from "0" makes the later "1" prove an overwrite; a seed of "1" would pass even if
    // existing values were left alone.
    scripted.setSetting("Lumitape", "Opções", "ImpNotaVda", "0");
    scripted.setSetting("Lumitape", "Opções", "ImpNotaVdaCli", "0");
    renovex::gravaOpcoes(scripted.platform().settings);
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVda"), "1");
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
}

TEST(UserOptions, AFailedSavePassesToTheCallerAndACallAgainSavesBoth) {
    ScriptedPlatform scripted;
    // The failure hits the first save of ImpNotaVdaCli only; the repeated call further down saves
    // the same key and succeeds.
    scripted.failOn("save", "ImpNotaVdaCli", 1, false, Failure(ErrorNumber::PermissionDenied));
    try {
        renovex::gravaOpcoes(scripted.platform().settings);
        // Without this line a call that returned normally would pass by the catch block unnoticed.
        ADD_FAILURE() << "the failure of the second save was swallowed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::PermissionDenied);
    }
    EXPECT_FALSE(scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli").has_value());

    // What the sequence's Retry does: the whole call again.
    renovex::gravaOpcoes(scripted.platform().settings);
    // Four entries: the good and the refused save of the first call, then both saves again, since
    // the repeat does not skip the value already stored.
    EXPECT_EQ(scripted.transcriptOf("setting"),
              (std::vector<std::string>{kFirst, testsupport::failedLine(kSecond, ErrorNumber::PermissionDenied), kFirst,
                                        kSecond}));
    EXPECT_EQ(scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
}

}  // namespace
