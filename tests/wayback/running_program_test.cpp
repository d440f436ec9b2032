// Desfaz while Lumitape runs: its program cannot be read, which is no damage
// while its backup is the original. The error box names it before anything
// changes; Repetir, once Lumitape is closed, plans again and goes on.
#include <gtest/gtest.h>

#include <ostream>

#include "installation_states.hpp"
#include "support/test_names.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace running_program_test {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using renovex::RunEnd;
using waybacktest::Installation;
using waybacktest::MachineState;

struct Case {
    std::string name;
    Answer answer;
    RunEnd end;
    bool undone;  // the installation as before the update; otherwise untouched
};

// A failing case is named, not dumped.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UnreadableProgram : public testing::TestWithParam<Case> {};

TEST_P(UnreadableProgram, IsNamedInTheErrorBoxBeforeAnyChange) {
    Installation run(waybacktest::kEverything);
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    const MachineState updated = run.state(true);
    run.scripted.failOn("openForReading", "\\Lumitape.exe", 1, false,
                        platform::Failure(platform::ErrorNumber::PermissionDenied));
    run.scripted.answer(GetParam().answer);
    run.scripted.clearTranscript();

    EXPECT_EQ(run.wayBack(), GetParam().end);
    const std::vector<std::string> boxes = run.scripted.transcriptOf("box");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(),
              testsupport::boxLine({"Lumitape.exe: não pôde ser lido (Permissão negada)", "Erro",
                                    Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second},
                                   GetParam().answer));
    if (GetParam().undone) {
        EXPECT_EQ(run.state(), before);
    } else {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(run.state(true), updated);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UnreadableProgram,
                         testing::Values(Case{"repetir", Answer::Retry, RunEnd::Completed, true},
                                         Case{"ignorar", Answer::Ignore, RunEnd::NothingDone, false},
                                         Case{"anular", Answer::Abort, RunEnd::Stopped, false}),
                         testsupport::ByName());

}  // namespace running_program_test
