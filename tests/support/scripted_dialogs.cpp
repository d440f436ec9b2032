// Message boxes and the folder chooser answered from the test's script.
#include "scripted_state.hpp"

namespace testsupport {
namespace {

using State = ScriptedPlatform::State;

// Tells whether the box has the button that the answer stands for: Cancel fits YesNoCancel but not
// YesNo.
bool fits(platform::Answer answer, platform::Buttons buttons) {
    using platform::Answer;
    switch (buttons) {
    case platform::Buttons::Ok: return answer == Answer::Ok;
    case platform::Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case platform::Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
    case platform::Buttons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case platform::Buttons::AbortRetryIgnore:
        return answer == Answer::Abort || answer == Answer::Retry || answer == Answer::Ignore;
    case platform::Buttons::RetryCancel: return answer == Answer::Retry || answer == Answer::Cancel;
    }
    return false;
}

// Boxes and folder choices each take the front of their own queue. An unanswered call is recorded
// and then ends in UnansweredDialog, so the transcript shows where the script ran out.
class ScriptedDialogs final : public platform::Dialogs {
public:
    explicit ScriptedDialogs(State& state) : state_(state) {}

    platform::Answer showMessage(const platform::MessageBox& box) override {
        // Runs before an answer is taken, so if it throws, the script keeps its answer for the
        // next box.
        state_.checkBefore(boxDescription(box), "showMessage", {box.text});
        // The responder is asked only when the queue is empty. Its answer goes through the queue,
        // so it meets the same button test as a scripted one.
        if (state_.answers.empty() && state_.responder) state_.answers.push_back(state_.responder(box));
        if (state_.answers.empty()) {
            state_.record(unansweredBoxLine(box));
            throw UnansweredDialog(box.text);
        }
        const platform::Answer answer = state_.answers.front();
        // Taken off before the button test, so an answer that does not fit is used up too.
        state_.answers.pop_front();
        if (!fits(answer, box.buttons)) {
            // A script that answers a button the box does not have is a
            // mistake of the test, not an answer.
            state_.record(unansweredBoxLine(box));
            throw UnansweredDialog("scripted answer " + answerName(answer) + " is no button of " +
                                   buttonsName(box.buttons) + ": " + box.text);
        }
        state_.record(boxLine(box, answer));
        return answer;
    }

    std::optional<std::string> chooseFolder(const std::string& title) override {
        state_.checkBefore("folder: " + title, "chooseFolder", {title});
        if (state_.folderResults.empty()) {
            state_.record("folder: " + title + " -> (unanswered)");
            throw UnansweredDialog(title);
        }
        // Moved out first, because pop_front destroys the element.
        FolderResult result = std::move(state_.folderResults.front());
        state_.folderResults.pop_front();
        // A result is either a failure, recorded and then thrown, or an optional path, recorded
        // and returned even when it is empty.
        if (const auto* failure = std::get_if<platform::Failure>(&result)) {
            state_.record(folderFailureLine(title, *failure));
            throw *failure;
        }
        auto chosen = std::get<std::optional<std::string>>(std::move(result));
        state_.record(folderLine(title, chosen));
        return chosen;
    }

private:
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Dialogs> makeScriptedDialogs(ScriptedPlatform::State& state) {
    // The dialogs keep a reference, so the state has to outlive them.
    return std::make_unique<ScriptedDialogs>(state);
}

}  // namespace testsupport
