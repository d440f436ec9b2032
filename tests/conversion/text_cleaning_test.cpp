#include <gtest/gtest.h>

#include "conversion/text_cleaning.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;
using testsupport::ScriptedPlatform;

TEST(TextCleaning, NulsBecomeSpacesAndNothingElseChanges) {
    ScriptedPlatform scripted;
    renovex::TextCleaner cleaner(scripted.platform().dialogs);
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c : {Case{std::string(3, '\0'), "   "}, Case{"", ""},
                          Case{std::string("S\xE3o\0Paulo\0", 10), "S\xE3o Paulo "}, Case{"sem nulos", "sem nulos"}}) {
        EXPECT_EQ(cleaner.tiraNulos(c.in), c.out);
    }
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
}

TEST(TextCleaning, ReplacementSearchGoesOnOneCharacterAfterEachOccurrence) {
    ScriptedPlatform scripted;
    renovex::TextCleaner cleaner(scripted.platform().dialogs);
    EXPECT_EQ(cleaner.substituiTexto("a-b-c", "-", "+"), "a+b+c");
    // After removing the first "ab" the search resumes at the second
    // character, past the start of the second occurrence.
    EXPECT_EQ(cleaner.substituiTexto("abab", "ab", ""), "ab");
}

TEST(TextCleaning, SearchBeyondSixteenBitPositionsFailsAndGivesAnEmptyText) {
    ScriptedPlatform scripted;
    renovex::TextCleaner cleaner(scripted.platform().dialogs);
    scripted.answer(Answer::Ok);
    std::string longText(40000, 'x');
    longText[39000] = '\0';
    EXPECT_EQ(cleaner.tiraNulos(longText), "");
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{testsupport::boxLine({"Estouro", "Error", platform::Buttons::Ok,
                                                              platform::Icon::Exclamation, platform::DefaultButton::First},
                                                             Answer::Ok)}));
}

}  // namespace
