// The Program Manager conversation over DDEML, against the shell's own
// PROGMAN service (Wine's desktop offers it too).
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlobj.h>

#include <filesystem>
#include <functional>

#include "known_folder.hpp"
#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "win32_shell.hpp"
#include "screen.hpp"

namespace {

using win32_tests::underWineWithoutDisplay;

using platform::win32::Win32Shell;

// Asks for the folder by its known folder identifier first and falls back to the older CSIDL call
// when that yields nothing, so the test has an answer on systems with only the older interface.
std::filesystem::path programsFolder() {
    if (auto folder = win32_tests::knownFolder(FOLDERID_Programs)) return *folder;
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::filesystem::path(path);
}

// Turns a raised Failure into its number so that a test can compare it; 0 means the operation
// raised none. Other exception types pass through and fail the test.
int failureNumber(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const platform::Failure& failure) {
        return static_cast<int>(failure.number());
    }
    return 0;
}

TEST(ProgramManagerConversation, CommandsReachProgramManager) {
    if (underWineWithoutDisplay()) GTEST_SKIP() << "Wine's Program Manager service lives on its desktop";
    // The process identifier keeps this run's group apart from one that another run created or
    // left behind.
    const std::string group = "RenovexTeste" + std::to_string(GetCurrentProcessId());
    const auto folder = programsFolder() / group;
    Win32Shell shell;
    // The topic goes first, because setting the mode is what opens the conversation with it.
    shell.setLinkTopic("PROGMAN|PROGMAN");
    shell.setLinkMode(2);
    shell.setLinkTimeout(100);
    shell.linkExecute("[CreateGroup(" + group + ")]");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    shell.linkExecute("[DeleteGroup(" + group + ")]");
    EXPECT_FALSE(std::filesystem::exists(folder));
    shell.setLinkMode(0);
    shell.setLinkTopic("");
}

TEST(ProgramManagerConversation, RefusedConversationsRaiseFailures) {
    Win32Shell shell;
    shell.setLinkTopic("NinguemResponde|Topico");  // no mode yet: nothing is attempted
    EXPECT_EQ(failureNumber([&] { shell.setLinkMode(2); }), 282) << "no server answered";
    // The refusal above left no conversation behind, so a command has nowhere to go and raises a
    // different number.
    EXPECT_EQ(failureNumber([&] { shell.linkExecute("[CreateGroup(x)]"); }), 293) << "no conversation open";
    // The refused mode stays at none, so a new topic attempts nothing yet.
    EXPECT_EQ(failureNumber([&] { shell.setLinkTopic("SemBarra"); }), 0);
    EXPECT_EQ(failureNumber([&] { shell.setLinkMode(2); }), 282) << "a topic without service|topic";
}

}  // namespace
