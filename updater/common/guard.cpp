#include "common/guard.hpp"

#include <utility>

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Failure;
using platform::Icon;
using platform::MessageBox;

namespace {
MessageBox abortRetryIgnore(std::string text, std::optional<std::string> title) {
    return MessageBox{std::move(text), std::move(title), Buttons::AbortRetryIgnore, Icon::Exclamation,
                      DefaultButton::Second};
}
}  // namespace

ErrorPolicy errorDialog() {
    return {[](const Failure& f) { return abortRetryIgnore(f.description(), "Erro"); }, {}, StepResult::Ignored};
}

ErrorPolicy untitledErrorDialog() {
    return {[](const Failure& f) { return abortRetryIgnore(f.description(), std::nullopt); }, {},
            StepResult::Ignored};
}

ErrorPolicy errorDialogWithPrefix(std::string prefix) {
    return {[prefix = std::move(prefix)](const Failure& f) { return abortRetryIgnore(prefix + f.description(), "Erro"); },
            {},
            StepResult::Ignored};
}

ErrorPolicy okBox(std::optional<std::string> title, Icon icon, StepResult afterOk) {
    return {[title = std::move(title), icon](const Failure& f) {
                return MessageBox{f.description(), title, Buttons::Ok, icon, DefaultButton::First};
            },
            {},
            afterOk};
}

Guard::Guard(platform::Dialogs& dialogs, ErrorPolicy policy) : dialogs_(dialogs), policy_(std::move(policy)) {}

StepResult Guard::decide(const Failure& failure) {
    if (policy_.beforeDialog) policy_.beforeDialog();
    switch (dialogs_.showMessage(policy_.box(failure))) {
    case Answer::Retry: return retryMarker;
    case Answer::Ignore: return StepResult::Ignored;
    case Answer::Ok: return policy_.afterOk;
    default: return StepResult::Aborted;
    }
}

}  // namespace renovex
