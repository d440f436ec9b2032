/*
 * Turns a failed step into a box and the operator's answer into a step result. A policy builds the
 * box from the failure; Guard::run catches the failure and asks decide, which shows the box and
 * tells the current listener. The listener and the withheld flag are shared by all guards; scope
 * objects set them and put the earlier value back, so scopes must end in the reverse order of
 * their start.
 */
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

namespace {
FailureListener* currentListener = nullptr;
}

FailureListenerScope::FailureListenerScope(FailureListener& listener) : previous_(currentListener) {
    currentListener = &listener;
}

FailureListenerScope::~FailureListenerScope() {
    currentListener = previous_;
}

// below_ is read before the counter installs itself; the other way round it would pass each
// failure to itself without end.
FailureCounter::FailureCounter() : below_(currentListener) {
    currentListener = this;
}

FailureCounter::~FailureCounter() {
    currentListener = below_;
}

void FailureCounter::answered(const platform::MessageBox& box, platform::Answer answer, StepResult outcome) {
    // A step retried twice and then ignored adds one, not three.
    if (answer != Answer::Retry) ++unresolved_;
    if (below_ != nullptr) below_->answered(box, answer, outcome);
}

namespace {
bool boxesWithheld = false;
}

WithheldBoxesScope::WithheldBoxesScope() : previous_(boxesWithheld) {
    boxesWithheld = true;
}

WithheldBoxesScope::~WithheldBoxesScope() {
    boxesWithheld = previous_;
}

Guard::Guard(platform::Dialogs& dialogs, ErrorPolicy policy) : dialogs_(dialogs), policy_(std::move(policy)) {}

StepResult Guard::decide(const Failure& failure) {
    // Comes before beforeDialog, so that nothing is closed; thrown from run's handler, it leaves
    // run without another try.
    if (boxesWithheld) throw BoxWithheld{};
    if (policy_.beforeDialog) policy_.beforeDialog();
    const MessageBox box = policy_.box(failure);
    const Answer answer = dialogs_.showMessage(box);
    // Holds for an answer with no case below, so an unexpected one ends the procedure.
    StepResult outcome = StepResult::Aborted;
    switch (answer) {
    // The marker is -1, outside the named results: run loops on it and never returns it, though
    // the listener is handed it.
    case Answer::Retry: outcome = retryMarker; break;
    case Answer::Ignore: outcome = StepResult::Ignored; break;
    case Answer::Ok: outcome = policy_.afterOk; break;
    default: break;
    }
    if (currentListener != nullptr) currentListener->answered(box, answer, outcome);
    return outcome;
}

}  // namespace renovex
