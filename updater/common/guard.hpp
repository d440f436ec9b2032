#pragma once
// The one place where a failed step meets the operator: a step runs under a
// dialog policy, and the answer decides whether it runs again (Retry), the
// procedure goes on (Ignore) or the procedure ends (Abort).
#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs.hpp"
#include "platform/failure.hpp"

namespace renovex {

// Marked so that a step's result is never dropped unread.
enum class [[nodiscard]] StepResult { Done, Ignored, Aborted };

struct ErrorPolicy {
    // The box put to the operator for a failure.
    std::function<platform::MessageBox(const platform::Failure&)> box;
    // Runs before the box is shown (closing files, resetting the pointer).
    std::function<void()> beforeDialog;
    // What an OK-only box means for the procedure.
    StepResult afterOk = StepResult::Ignored;
};

// The error dialog: the failure's description, title "Erro", Abort, Retry
// and Ignore, exclamation icon, Retry the default.
ErrorPolicy errorDialog();
// The same box without a title of its own (it shows the program's title).
ErrorPolicy untitledErrorDialog();
// The error dialog with a text before the failure's description.
ErrorPolicy errorDialogWithPrefix(std::string prefix);
// An OK-only box with the failure's description; afterOk says how the
// procedure goes on.
ErrorPolicy okBox(std::optional<std::string> title, platform::Icon icon, StepResult afterOk);

// Told of every failure put to the operator and the answer given; the run
// record keeps them, and the end counts those that were not retried.
class FailureListener {
public:
    virtual ~FailureListener() = default;
    virtual void answered(const platform::MessageBox& box, platform::Answer answer, StepResult outcome) = 0;
};

// Makes a listener hear every guard while the scope lasts (one thread).
class FailureListenerScope {
public:
    explicit FailureListenerScope(FailureListener& listener);
    ~FailureListenerScope();
    FailureListenerScope(const FailureListenerScope&) = delete;
    FailureListenerScope& operator=(const FailureListenerScope&) = delete;

private:
    FailureListener* previous_;
};

// Counts, while it lasts, the failures that were not retried away, and
// passes each one on to the listener it stands in front of: a part of the
// update counts as done only when nothing in it was left unresolved.
class FailureCounter final : public FailureListener {
public:
    FailureCounter();
    ~FailureCounter() override;
    FailureCounter(const FailureCounter&) = delete;
    FailureCounter& operator=(const FailureCounter&) = delete;
    void answered(const platform::MessageBox& box, platform::Answer answer, StepResult outcome) override;
    int unresolved() const { return unresolved_; }

private:
    FailureListener* below_;
    int unresolved_ = 0;
};

// Raised instead of a box while boxes are withheld.
struct BoxWithheld {};

// While the scope lasts (one thread), a failure that would be put to the
// operator raises BoxWithheld at once instead, with nothing shown, heard or
// closed: work done ahead is undone and done again step by step, and the box
// then appears in its place.
class WithheldBoxesScope {
public:
    WithheldBoxesScope();
    ~WithheldBoxesScope();
    WithheldBoxesScope(const WithheldBoxesScope&) = delete;
    WithheldBoxesScope& operator=(const WithheldBoxesScope&) = delete;

private:
    bool previous_;
};

class Guard {
public:
    Guard(platform::Dialogs& dialogs, ErrorPolicy policy);

    // Runs the step until it succeeds or the operator stops retrying.
    template <class Step>
    StepResult run(Step&& step) {
        for (;;) {
            try {
                step();
                return StepResult::Done;
            } catch (const platform::Failure& failure) {
                StepResult decided = decide(failure);
                if (decided != retryMarker) return decided;
            }
        }
    }

    // Runs the step; true unless the operator chose Abort.
    template <class Step>
    [[nodiscard]] bool proceed(Step&& step) {
        return run(std::forward<Step>(step)) != StepResult::Aborted;
    }

private:
    static constexpr StepResult retryMarker = static_cast<StepResult>(-1);
    StepResult decide(const platform::Failure& failure);

    platform::Dialogs& dialogs_;
    ErrorPolicy policy_;
};

}  // namespace renovex
