/*
 * Checks the text cleaner: tiraNulos turns NULs into spaces, and substituiTexto replaces one text
 * by another. Both are run against a scripted platform that supplies the answers to message boxes
 * and records them. Positions are limited to 16 bits, and passing the limit shows a box and gives
 * an empty text.
 */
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
    // Resuming one character on misses nothing here: the first "-" is at position 2, the search
    // resumes at 3 and finds the next at 4.
    EXPECT_EQ(cleaner.substituiTexto("a-b-c", "-", "+"), "a+b+c");
    // After removing the first "ab" the search resumes at the second
    // character, past the start of the second occurrence.
    EXPECT_EQ(cleaner.substituiTexto("abab", "ab", ""), "ab");
}

TEST(TextCleaning, SearchBeyondSixteenBitPositionsFailsAndGivesAnEmptyText) {
    ScriptedPlatform scripted;
    renovex::TextCleaner cleaner(scripted.platform().dialogs);
    // Queued before the call, because the box is put and answered inside tiraNulos.
    scripted.answer(Answer::Ok);
    std::string longText(40000, 'x');
    longText[39000] = '\0';
    EXPECT_EQ(cleaner.tiraNulos(longText), "");
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{testsupport::boxLine({"Estouro", "Error", platform::Buttons::Ok,
                                                              platform::Icon::Exclamation, platform::DefaultButton::First},
                                                             Answer::Ok)}));
}

// The last NUL a search can reach stands at position 32,766 (from 1): one
// further overflows, whatever the length of the text around it.
TEST(TextCleaning, TheLastReachablePositionIs32766) {
    struct Case {
        std::size_t length;
        std::size_t nulAt;  // from 0
        bool overflows;
    };
    // A NUL at index 32765 is position 32,766, and resuming at 32,767 still fits in 16 bits; one
    // at index 32766 would resume at 32,768. The 40,000-character text passes because its only NUL
    // is at position 11: length alone does not overflow.
    for (const Case& c : {Case{32766, 32765, false}, Case{32767, 32765, false}, Case{32767, 32766, true},
                          Case{32766, 0, false}, Case{40000, 10, false}}) {
        ScriptedPlatform scripted;
        renovex::TextCleaner cleaner(scripted.platform().dialogs);
        if (c.overflows) scripted.answer(Answer::Ok);
        std::string text(c.length, 'x');
        text[c.nulAt] = '\0';
        std::string expected(c.length, 'x');
        expected[c.nulAt] = ' ';
        EXPECT_EQ(cleaner.tiraNulos(text), c.overflows ? std::string() : expected) << c.length << " " << c.nulAt;
        EXPECT_EQ(scripted.transcriptOf("box").size(), c.overflows ? 1u : 0u) << c.length << " " << c.nulAt;
    }
}

}  // namespace
