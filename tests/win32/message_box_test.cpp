// Message boxes as the system's MessageBox flags, and the answers it gives.
#include <gtest/gtest.h>

#include "message_box_flags.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;
using platform::win32::answerFor;
using platform::win32::messageBoxFlags;

TEST(MessageBoxFlags, ButtonsIconAndDefaultCombine) {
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
        EXPECT_EQ(messageBoxFlags(c.box), c.flags) << c.box.title.value_or("(program title)");
    }
}

TEST(MessageBoxAnswers, PressedButtonsMapOneToOne) {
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
        EXPECT_EQ(answerFor(IDCANCEL, box), c.closed) << static_cast<int>(c.buttons);
    }
}

}  // namespace
