/*
 * Translates a message box description into the system's style bits, and the system's result back
 * into an Answer. Both directions need the same box: a result that names no button of its own is
 * settled by the box's button set and default.
 */
#include "message_box_flags.hpp"

namespace platform::win32 {
namespace {

bool hasCancel(Buttons buttons) {
    return buttons == Buttons::OkCancel || buttons == Buttons::YesNoCancel || buttons == Buttons::RetryCancel;
}

// The buttons of each set from left to right.
Answer buttonAt(Buttons buttons, DefaultButton position) {
    // The comparisons here and in effectiveDefault rely on First, Second and Third being numbered
    // 0, 1 and 2.
    const auto index = static_cast<int>(position);
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return index == 0 ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo: return index == 0 ? Answer::Yes : Answer::No;
    case Buttons::YesNoCancel: return index == 0 ? Answer::Yes : index == 1 ? Answer::No : Answer::Cancel;
    case Buttons::AbortRetryIgnore: return index == 0 ? Answer::Abort : index == 1 ? Answer::Retry : Answer::Ignore;
    case Buttons::RetryCancel: return index == 0 ? Answer::Retry : Answer::Cancel;
    }
    return Answer::Ok;
}

// A default beyond the set's last button falls back to the first, as the
// system does.
DefaultButton effectiveDefault(const MessageBox& box) {
    const int count = box.buttons == Buttons::Ok                                              ? 1
                      : box.buttons == Buttons::YesNoCancel || box.buttons == Buttons::AbortRetryIgnore ? 3
                                                                                              : 2;
    // A YesNo box has a count of 2, so Third (2) fails the test and First is used, which buttonAt
    // turns into Yes.
    return static_cast<int>(box.defaultButton) < count ? box.defaultButton : DefaultButton::First;
}

}  // namespace

UINT messageBoxFlags(const MessageBox& box) {
    UINT flags = 0;
    switch (box.buttons) {
    case Buttons::Ok: flags |= MB_OK; break;
    case Buttons::OkCancel: flags |= MB_OKCANCEL; break;
    case Buttons::YesNo: flags |= MB_YESNO; break;
    case Buttons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
    case Buttons::AbortRetryIgnore: flags |= MB_ABORTRETRYIGNORE; break;
    case Buttons::RetryCancel: flags |= MB_RETRYCANCEL; break;
    }
    switch (box.icon) {
    case Icon::None: break;
    case Icon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
    case Icon::Information: flags |= MB_ICONINFORMATION; break;
    case Icon::Question: flags |= MB_ICONQUESTION; break;
    case Icon::Stop: flags |= MB_ICONSTOP; break;
    }
    // The default is passed on as given, even beyond the last button; effectiveDefault repeats the
    // system's fallback only for working out the answer.
    switch (box.defaultButton) {
    case DefaultButton::First: flags |= MB_DEFBUTTON1; break;
    case DefaultButton::Second: flags |= MB_DEFBUTTON2; break;
    case DefaultButton::Third: flags |= MB_DEFBUTTON3; break;
    }
    return flags;
}

Answer answerFor(int pressed, const MessageBox& box) {
    switch (pressed) {
    case IDOK: return Answer::Ok;
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    case IDABORT: return Answer::Abort;
    case IDRETRY: return Answer::Retry;
    case IDIGNORE: return Answer::Ignore;
    default: break;
    }
    // IDCANCEL has no case above and ends here. In an OkCancel box it gives Cancel; in a YesNo box
    // whose default is Second it gives No.
    if (hasCancel(box.buttons)) return Answer::Cancel;
    return buttonAt(box.buttons, effectiveDefault(box));
}

}  // namespace platform::win32
