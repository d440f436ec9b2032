// Message boxes as the system's MessageBox flags, and the answers it gives;
// a box on the screen, with the system's buttons in the user's language.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "message_box_flags.hpp"
#include "screen.hpp"
#include "wide_text.hpp"
#include "win32_dialogs.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;
using platform::win32::answerFor;
using platform::win32::messageBoxFlags;

TEST(MessageBoxFlags, ButtonsIconAndDefaultCombine) {
    // MB_OK and MB_DEFBUTTON1 are both zero, so the first row expects 0 and rows may leave them
    // out. The OkCancel row keeps a third default button it does not have: the flags pass it on
    // uncorrected.
    const struct {
        MessageBox box;
        UINT flags;
    } cases[] = {
        {{"t", {}, Buttons::Ok, Icon::None, DefaultButton::First}, MB_OK},
        {{"t", "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second},
         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON2},
        {{"t", "Atenção", Buttons::YesNoCancel, Icon::Exclamation, DefaultButton::First},
         MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON1},
        {{"t", "Lumitape", Buttons::YesNo, Icon::Question, DefaultButton::First}, MB_YESNO | MB_ICONQUESTION},
        {{"t", {}, Buttons::OkCancel, Icon::Information, DefaultButton::Third},
         MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON3},
        {{"t", {}, Buttons::Ok, Icon::Stop, DefaultButton::First}, MB_OK | MB_ICONSTOP},
    };
    for (const auto& c : cases) {
        // The text in brackets only labels a failing row that has no title; it is not part of the
        // comparison.
        EXPECT_EQ(messageBoxFlags(c.box), c.flags) << c.box.title.value_or("(program title)");
    }
}

TEST(MessageBoxAnswers, PressedButtonsMapOneToOne) {
    // The box offers only Abort, Retry and Ignore, yet Yes, No and Ok are mapped too: for these
    // identifiers the box's own buttons do not matter.
    const MessageBox box{"t", {}, Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second};
    EXPECT_EQ(answerFor(IDABORT, box), Answer::Abort);
    EXPECT_EQ(answerFor(IDRETRY, box), Answer::Retry);
    EXPECT_EQ(answerFor(IDIGNORE, box), Answer::Ignore);
    EXPECT_EQ(answerFor(IDYES, box), Answer::Yes);
    EXPECT_EQ(answerFor(IDNO, box), Answer::No);
    EXPECT_EQ(answerFor(IDOK, box), Answer::Ok);
}

TEST(MessageBoxAnswers, ClosingABoxAnswersCancelOnlyWhereItHasOne) {
    const struct {
        Buttons buttons;
        DefaultButton defaultButton;
        Answer closed;
    } cases[] = {
        {Buttons::OkCancel, DefaultButton::First, Answer::Cancel},
        {Buttons::YesNoCancel, DefaultButton::First, Answer::Cancel},
        {Buttons::Ok, DefaultButton::First, Answer::Ok},
        {Buttons::YesNo, DefaultButton::First, Answer::Yes},
        {Buttons::YesNo, DefaultButton::Second, Answer::No},
        {Buttons::AbortRetryIgnore, DefaultButton::Second, Answer::Retry},
        {Buttons::AbortRetryIgnore, DefaultButton::First, Answer::Abort},
        {Buttons::YesNo, DefaultButton::Third, Answer::Yes},  // no third button: the first is the default
    };
    for (const auto& c : cases) {
        const MessageBox box{"t", {}, c.buttons, Icon::None, c.defaultButton};
        // IDCANCEL stands for closing the box. Without a Cancel button the answer is that of the
        // default button, so YesNo with the second as default gives No.
        EXPECT_EQ(answerFor(IDCANCEL, box), c.closed) << static_cast<int>(c.buttons);
    }
}

// Used both to title the box and to find it on the screen, so the two cannot drift apart.
constexpr wchar_t kBoxTitle[] = L"Atenção";

// The caption keeps its "&" accelerator mark, which is why the expected texts have it. When
// nothing is read, the result is empty.
std::wstring buttonCaption(HWND box, int button) {
    wchar_t caption[64] = {};
    GetDlgItemTextW(box, button, caption, 64);
    return caption;
}

// The store's PCs run a Brazilian Portuguese Windows, some an English one:
// the three buttons of a Sim / Não / Cancelar box as each captions them. A
// row runs under its own language; under any other it is a skip that says
// so, never a pass.
struct Captions {
    // Compared whole, sublanguage included, so a Portuguese other than the Brazilian one skips the
    // row.
    LANGID language;
    // In the order Yes, No, Cancel, which the operator's thread must follow when it fills seen.
    std::array<const wchar_t*, 3> yesNoCancel;
    const char* name;
};

class MessageBoxButtonsUnder : public testing::TestWithParam<Captions> {};

TEST_P(MessageBoxButtonsUnder, TheUsersLanguage) {
    if (win32_tests::underWineWithoutDisplay()) GTEST_SKIP() << "Wine has no X display to show the box on";
    const LANGID language = GetUserDefaultUILanguage();
    const Captions* expected = &GetParam();
    if (expected->language != language) {
        GTEST_SKIP() << "runs under the language " << expected->name << " (" << expected->language
                     << "), this Windows has " << language;
    }

    // The operator reads the buttons and presses Não.
    std::array<std::wstring, 3> seen;
    // Started before the box is shown, because showMessage does not return until the box is
    // answered.
    std::thread operatorAnswering([&seen] {
        const HWND box = win32_tests::waitForOwnDialog(kBoxTitle);
        if (!box) return;
        seen = {buttonCaption(box, IDYES), buttonCaption(box, IDNO), buttonCaption(box, IDCANCEL)};
        // Posted, not sent, so the thread can end without waiting for the box to handle the press.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
    });
    platform::win32::Win32Dialogs dialogs("Renovex");
    const Answer answer = dialogs.showMessage(MessageBox{"Deseja continuar com a atualização mesmo assim ?",
                                                         platform::win32::narrow(kBoxTitle), Buttons::YesNoCancel,
                                                         Icon::Exclamation, DefaultButton::First});
    // Must come before seen is read: the thread writes it without a lock, and also refers to this
    // local variable.
    operatorAnswering.join();
    EXPECT_EQ(answer, Answer::No);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Compared as narrow text so that a failure prints readable captions.
        EXPECT_EQ(platform::win32::narrow(seen[i]), platform::win32::narrow(expected->yesNoCancel[i]))
            << "button " << i + 1 << " under language " << language;
    }
}

// The last argument names each case after its row. Test names allow only letters, digits and
// underscores, hence "pt_BR" and not "pt-BR".
INSTANTIATE_TEST_SUITE_P(
    MessageBoxOnScreen, MessageBoxButtonsUnder,
    testing::Values(Captions{MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), {L"&Sim", L"&Não", L"Cancelar"}, "pt_BR"},
                    Captions{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), {L"&Yes", L"&No", L"Cancel"}, "en_US"}),
    [](const testing::TestParamInfo<Captions>& row) { return std::string(row.param.name); });

}  // namespace
