/*
 * Runs the installed-version question, the stamping of the new version and the registry and number
 * helpers against a scripted platform with its own registry, prepared answers and a transcript of
 * calls. The check reads Versão from the product key, compares it with 1.2.1 and returns whether
 * the update goes on; the stamp writes that same text, and one test reads it back. Registry
 * contents, refusals and answers have to be set before the call under test. Results are judged by
 * return value and exact transcript lines, and in places by the count of keys left open.
 */
#include <gtest/gtest.h>

#include <optional>

#include "driver/registry_values.hpp"
#include "driver/version_check.hpp"
#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"
#include "support/test_names.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::ErrorNumber;
using platform::kHiveLocalMachine;
using testsupport::boxLine;
using testsupport::bytesOf;
using testsupport::ScriptedPlatform;

const std::string kKey = "SOFTWARE\\Norvel\\Lumitape";
const std::string kSame =
    "Esta versão do Lúmitape já está instalada no seu computador.\nDeseja continuar com a atualização mesmo assim ?";
const std::string kLater =
    "A versão do Lúmitape instalada no seu computador é posterior a esta.\nDeseja continuar com a atualização mesmo "
    "assim ?";

// The transcript line carries the answer as well as the box, so the expected line differs for each
// answer scripted.
std::string question(const std::string& text, Answer answer) {
    return boxLine({text, "Atenção", Buttons::YesNoCancel, Icon::Exclamation, DefaultButton::First}, answer);
}

enum class Asked { Nothing, Same, Later };

struct InstalledCase {
    const char* name;
    // A std::string rather than a char pointer, because one row stores six bytes ending in NUL and
    // a pointer would lose the last one.
    std::string installed;  // as stored, Windows-1252
    Asked asked;
};

class InstalledVersion : public ::testing::TestWithParam<InstalledCase> {};

// No and Cancel must both stop the update; Yes alone lets it go on once a question has been asked.
TEST_P(InstalledVersion, AsksOnlyForThisOrALaterVersion) {
    const InstalledCase& c = GetParam();
    for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        ScriptedPlatform scripted;
        scripted.setRegistryValue(kHiveLocalMachine, kKey, "Versão", platform::kRegString, bytesOf(c.installed));
        if (c.asked != Asked::Nothing) scripted.answer(answer);
        bool goOn = renovex::verificaVersao(scripted.platform());
        std::vector<std::string> expected;
        if (c.asked != Asked::Nothing) expected.push_back(question(c.asked == Asked::Same ? kSame : kLater, answer));
        EXPECT_EQ(scripted.transcriptOf("box"), expected) << c.installed;
        EXPECT_EQ(goOn, c.asked == Asked::Nothing || answer == Answer::Yes) << c.installed;
        EXPECT_EQ(scripted.openRegistryKeys(), 0u);
        // Without a question the answer changes nothing, so one round is enough.
        if (c.asked == Asked::Nothing) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, InstalledVersion,
                         ::testing::Values(InstalledCase{"asks_same_1_2_1", "1.2.1", Asked::Same},
                                           InstalledCase{"asks_nothing_1_1_0", "1.1.0", Asked::Nothing},
                                           InstalledCase{"asks_nothing_1_10", "1.10", Asked::Nothing},
                                           InstalledCase{"asks_later_1_2_0", "1.2.0", Asked::Later},
                                           InstalledCase{"asks_later_1_2", "1.2", Asked::Later},
                                           InstalledCase{"asks_later_1_2_5", "1.2.5", Asked::Later},
                                           InstalledCase{"asks_later_1_3", "1.3", Asked::Later},
                                           InstalledCase{"asks_later_2_0", "2.0", Asked::Later},
                                           InstalledCase{"asks_later_1_2_1_with_a_blank", "1.2.1 ", Asked::Later},
                                           // A stored final NUL is dropped before comparing.
                                           InstalledCase{"asks_same_1_2_1_with_a_final_nul", std::string("1.2.1\0", 6),
                                                         Asked::Same}),
                         testsupport::ByName{});

// A version that cannot be read counts as no version: the check returns true and shows no box,
// whether key or value is missing, the data is too long or access is refused.
TEST(VersionCheck, GoesOnWithoutQuestionWhenNothingCanBeRead) {
    ScriptedPlatform noKey;
    EXPECT_TRUE(renovex::verificaVersao(noKey.platform()));

    ScriptedPlatform noValue;
    noValue.createRegistryKey(kHiveLocalMachine, kKey);
    EXPECT_TRUE(renovex::verificaVersao(noValue.platform()));

    ScriptedPlatform tooLong;
    tooLong.setRegistryValue(kHiveLocalMachine, kKey, "Versão", platform::kRegString,
                             testsupport::Bytes(1025, '1'));
    EXPECT_TRUE(renovex::verificaVersao(tooLong.platform()));

    ScriptedPlatform denied;
    denied.setRegistryValue(kHiveLocalMachine, kKey, "Versão", platform::kRegString, bytesOf("1.2.1"));
    denied.denyRegistryAccess(true);
    EXPECT_TRUE(renovex::verificaVersao(denied.platform()));

    for (auto* scripted : {&noKey, &noValue, &tooLong, &denied}) {
        EXPECT_TRUE(scripted->transcriptOf("box").empty());
        EXPECT_EQ(scripted->openRegistryKeys(), 0u);
    }
}

// A value that exists with zero bytes differs from a missing one: it raises an error box with Ok
// alone and no caption given, and the check still returns true.
TEST(VersionCheck, ValueWithoutDataShowsStopBoxAndGoesOn) {
    ScriptedPlatform scripted;
    scripted.setRegistryValue(kHiveLocalMachine, kKey, "Versão", platform::kRegString, {});
    scripted.answer(Answer::Ok);
    EXPECT_TRUE(renovex::verificaVersao(scripted.platform()));
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{boxLine({"Chamada de procedimento ou argumento inválido", std::nullopt,
                                                 Buttons::Ok, Icon::Stop, DefaultButton::First},
                                                Answer::Ok)}));
    EXPECT_EQ(scripted.openRegistryKeys(), 0u);
}

TEST(VersionCheck, FailedQuestionEndsQuietly) {
    ScriptedPlatform scripted;
    scripted.setRegistryValue(kHiveLocalMachine, kKey, "Versão", platform::kRegString, bytesOf("1.3"));
    // The text 1.3 leads to the later-version question, whose wording contains "posterior", so the
    // failure strikes that box. With no answer obtained the result is false, unlike an unreadable
    // version, which lets the update go on.
    scripted.failOn("showMessage", "posterior", 1, false, platform::Failure(platform::ErrorNumber::OutOfMemory));
    scripted.answer(Answer::Ok);
    EXPECT_FALSE(renovex::verificaVersao(scripted.platform()));
}

TEST(VersionStamp, WritesFiveCharactersCreatingTheKey) {
    ScriptedPlatform scripted;
    renovex::gravaVersao(scripted.platform());
    auto value = scripted.registryValue(kHiveLocalMachine, kKey, "Versão");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, platform::kRegString);
    EXPECT_EQ(value->bytes, bytesOf("1.2.1"));
    // Comparing the whole transcript fixes the order: an open that fails because the key is not
    // there, then create, set and close. Size 5 means the text is stored without a final NUL.
    EXPECT_EQ(scripted.transcriptOf("registry"),
              (std::vector<std::string>{
                  "registry: open HKLM\\SOFTWARE\\Norvel\\Lumitape access=2003F -> 2",
                  "registry: create HKLM\\SOFTWARE\\Norvel\\Lumitape class=1 options=0 access=2003F inherit=yes -> 0 "
                  "(created)",
                  "registry: set HKLM\\SOFTWARE\\Norvel\\Lumitape\\Versão type=1 size=5 data=\"1.2.1\" -> 0",
                  "registry: close HKLM\\SOFTWARE\\Norvel\\Lumitape -> 0"}));
    // Read back as the check reads it: equal to the new version.
    std::string read;
    EXPECT_TRUE(renovex::leValorRegistro(scripted.platform().registry, kHiveLocalMachine, kKey, "Versão", read));
    EXPECT_EQ(read, "1.2.1");
}

// A refused write is a failure like any other: the box says what was being
// written and why, and offers Repetir, which writes again once the cause is
// gone; Anular and Ignorar leave the version unstamped, and the caller
// learns it.
TEST(VersionStamp, RefusedWriteNamesWhatWasWrittenAndOffersRepetir) {
    const std::string text =
        "Gravando a versão 1.2.1 do Lumitape no registro:\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Norvel\\Lumitape, valor "
        "Versão\n\nPermissão negada";
    for (const platform::Answer answer : {platform::Answer::Ignore, platform::Answer::Abort, platform::Answer::Retry}) {
        SCOPED_TRACE(platform::captionOf(answer));
        ScriptedPlatform scripted;
        scripted.denyRegistryAccess(true);
        // Access comes back while the box is being answered, between the refused write and its
        // repetition. If it stayed refused, the repeated write would fail too and the transcript
        // would no longer hold a single box.
        scripted.answerWith([&](const platform::MessageBox&) {
            // The operator frees the registry before Repetir.
            if (answer == platform::Answer::Retry) scripted.denyRegistryAccess(false);
            return answer;
        });
        EXPECT_EQ(renovex::gravaVersao(scripted.platform()), answer == platform::Answer::Retry);
        EXPECT_EQ(scripted.transcriptOf("box"),
                  (std::vector<std::string>{testsupport::boxLine({text, "Erro", platform::Buttons::AbortRetryIgnore,
                                                                  platform::Icon::Exclamation,
                                                                  platform::DefaultButton::Second},
                                                                 answer)}));
        EXPECT_EQ(scripted.registryValue(kHiveLocalMachine, kKey, "Versão").has_value(),
                  answer == platform::Answer::Retry);
    }
}

// The failure's own reason reaches the box, not always "Permissão negada".
TEST(VersionStamp, TheFailuresOwnReasonIsShown) {
    for (const ErrorNumber number : {ErrorNumber::DeviceIoError, ErrorNumber::DiskFull}) {
        SCOPED_TRACE(platform::describe(number));
        ScriptedPlatform scripted;
        scripted.failOn("setValue", "Versão", 1, false, platform::Failure(number));
        scripted.answer(platform::Answer::Ignore);
        EXPECT_FALSE(renovex::gravaVersao(scripted.platform()));
        const std::vector<std::string> boxes = scripted.transcriptOf("box");
        ASSERT_EQ(boxes.size(), 1u);
        // The transcript shows a line break as a backslash and an n, hence the doubled
        // backslashes; the reason must follow directly after the value name and a blank line.
        EXPECT_NE(boxes[0].find("Versão\\n\\n" + platform::describe(number)), std::string::npos) << boxes[0];
    }
}

TEST(RegistryValues, EmptyTextIsWrittenAsOneSpace) {
    ScriptedPlatform scripted;
    std::string text;
    // The text is passed by reference and changed: the caller's empty string becomes the space
    // that is stored.
    EXPECT_TRUE(renovex::gravaValorRegistro(scripted.platform().registry, kHiveLocalMachine, kKey, "X", text));
    EXPECT_EQ(text, " ");
    EXPECT_EQ(scripted.registryValue(kHiveLocalMachine, kKey, "X")->bytes, bytesOf(" "));
}

TEST(RegistryValues, OtherTypesLeaveTheTextAsItWas) {
    ScriptedPlatform scripted;
    scripted.setRegistryValue(kHiveLocalMachine, kKey, "Dword", platform::kRegDword, {0x2A, 0x01, 0x00, 0x00});
    scripted.setRegistryValue(kHiveLocalMachine, kKey, "Multi", 7, bytesOf("a\0"));
    std::string text = "antes";
    // True does not tell that the text was set: for this type the caller's string keeps what it
    // held before.
    EXPECT_TRUE(renovex::leValorRegistro(scripted.platform().registry, kHiveLocalMachine, kKey, "Multi", text));
    EXPECT_EQ(text, "antes");
    text.clear();
    // The result fits the four bytes 2A 01 00 00 losing their final zero, as a stored text does.
    // The rest, taken from the end, prints as 0, 1 and 2A, which joined after &h give 012A.
    EXPECT_TRUE(renovex::leValorRegistro(scripted.platform().registry, kHiveLocalMachine, kKey, "Dword", text));
    // Characters from the last to the first, hexadecimal without leading zeros.
    EXPECT_EQ(text, "&h012A");
}

// Blanks, tabs and line breaks are skipped even between digits, and reading stops at the first
// character that cannot continue the number: the second point in 1.2.1, the x in 3x1. Text with no
// number at its start gives 0.
TEST(NumberValue, ReadsLikeTheStoredProgramDid) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"1.2.1", 1.2}, Case{"1.1.0", 1.1}, Case{"1.10", 1.1}, Case{"2", 2}, Case{"", 0},
                          Case{" 1 . 2 5", 1.25}, Case{"1\t2\n3", 123}, Case{"abc", 0}, Case{"3x1", 3},
                          Case{".5", 0.5}, Case{"-2.5", -2.5}}) {
        EXPECT_DOUBLE_EQ(renovex::numberValue(c.text), c.value) << c.text;
    }
    // The exponent is read as part of the number, otherwise the result would be 1; a value beyond
    // the range of a double raises a Failure instead of giving infinity.
    EXPECT_THROW(renovex::numberValue("1e999"), platform::Failure);
}

}  // namespace
