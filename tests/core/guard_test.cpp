#include <gtest/gtest.h>

#include "common/guard.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;
using platform::ErrorNumber;
using platform::Failure;
using renovex::StepResult;

struct CountingListener : renovex::FailureListener {
    void answered(const platform::MessageBox&, Answer, StepResult) override { ++heard; }
    int heard = 0;
};

// While boxes are withheld a failure raises at once: no box, nothing closed
// before it, nothing heard; once the scope ends, boxes are put again.
TEST(Guard, AWithheldBoxRaisesInsteadOfBeingShown) {
    testsupport::ScriptedPlatform scripted;
    CountingListener listener;
    renovex::FailureListenerScope listening(listener);
    bool closedBeforeTheBox = false;
    renovex::ErrorPolicy policy = renovex::errorDialog();
    policy.beforeDialog = [&] { closedBeforeTheBox = true; };
    renovex::Guard guard(scripted.platform().dialogs, policy);
    int attempts = 0;
    const auto failing = [&] {
        ++attempts;
        throw Failure(ErrorNumber::DiskFull);
    };

    {
        renovex::WithheldBoxesScope outer;
        {
            renovex::WithheldBoxesScope inner;
        }
        EXPECT_THROW(static_cast<void>(guard.run(failing)), renovex::BoxWithheld);  // still withheld after the inner scope
    }
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(closedBeforeTheBox);
    EXPECT_EQ(listener.heard, 0);
    EXPECT_TRUE(scripted.transcriptOf("box").empty());

    scripted.answer(Answer::Ignore);
    EXPECT_EQ(guard.run(failing), StepResult::Ignored);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(closedBeforeTheBox);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(scripted.transcriptOf("box").size(), 1u);
}

}  // namespace
