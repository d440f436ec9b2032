#include "install/shell_link.hpp"

#include <optional>

#include "common/guard.hpp"
#include "install/expansion.hpp"
#include "install/mod_shell_link.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;
using platform::MousePointer;

namespace {

constexpr int kTopicAttempts = 20;
constexpr int kEventRunsAfterManualMode = 10;
constexpr int kLinkModeNone = 0;
constexpr int kLinkModeManual = 2;
constexpr int kLinkTimeoutTenths = 100;

// Runs one statement of the conversation; a failure is kept (the first one
// only) instead of cutting the conversation short, so that it is still
// closed before the failure is reported.
template <class Action>
bool keepingFailure(std::optional<platform::Failure>& kept, Action&& action) {
    try {
        action();
        return true;
    } catch (const platform::Failure& failure) {
        if (!kept) kept = failure;
        return false;
    }
}

// Statements whose failure changes nothing made: the pointer, the events
// pumped while Program Manager starts, the closing of the conversation.
template <class Action>
void ignoringFailures(Action&& action) {
    try {
        action();
    } catch (const platform::Failure&) {
    }
}

// Program Manager ends a parameter at a comma or parenthesis and a command at
// a bracket; a path holding one (long names, no short form) is quoted so it
// cannot cut the command short or add one of its own.
std::string asCommandParameter(const std::string& text) {
    if (text.find_first_of(",()[]") == std::string::npos) return text;
    return "\"" + text + "\"";
}

}  // namespace

ShellLink::ShellLink(platform::Platform& platform) : platform_(platform) {}

bool ShellLink::CreateLink(const std::string& strGroupName, const std::string& strLinkName,
                           const std::string& strLinkPath, const std::string& strLinkArguments) {
    if (UseShellLinks(platform_.shell)) {
        return MakeShellLink(strLinkPath, strGroupName, strLinkArguments, strLinkName) != StepResult::Aborted;
    }
    std::string commandLine = pegaCaminhoCurto(platform_.processes, TrimQuotes(strLinkPath)) + " " + strLinkArguments;
    MakeProgramItem(strGroupName, commandLine, strLinkName);
    return true;
}

StepResult ShellLink::MakeShellLink(std::string path, const std::string& groupName, const std::string& arguments,
                                    std::string linkName) {
    linkName = TrimQuotes(QuotesToApostrophes(linkName));
    path = TrimQuotes(path);
    // The shell's refusal meets the link's own box through a guard, so that
    // the run hears the answer: a link not made leaves the part undone. A
    // failure of the call itself goes on to the caller, as before.
    ErrorPolicy policy{[&linkName](const platform::Failure&) {
                           return MessageBox{"Não foi possivel criar o link para " + linkName, "Erro",
                                             Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::First};
                       },
                       {},
                       StepResult::Ignored};
    std::optional<platform::Failure> escaped;
    const StepResult outcome = Guard(platform_.dialogs, std::move(policy)).run([&] {
        int made = 0;
        try {
            made = platform_.shell.fCreateShellLink(groupName, linkName, path, arguments);
        } catch (const platform::Failure& failure) {
            escaped = failure;
            return;
        }
        if (made == 0) throw platform::Failure(platform::ErrorNumber::InvalidCall);
    });
    if (escaped) throw *escaped;
    return outcome;
}

void ShellLink::MakeProgramItem(const std::string& groupName, const std::string& commandLine,
                                const std::string& linkName) {
    SendProgramManagerCommands(groupName, commandLine, linkName);
}

void ShellLink::SendProgramManagerCommands(const std::string& groupName, const std::string& commandLine,
                                           const std::string& title) {
    platform::Shell& shell = platform_.shell;
    platform::Application& application = platform_.application;
    application.setMousePointer(MousePointer::Hourglass);

    // Program Manager may be slow to answer: the topic is tried again, and
    // only a conversation that never opens is a failure.
    std::optional<platform::Failure> failed;
    std::optional<platform::Failure> topicRefused;
    for (int attempt = 0; attempt < kTopicAttempts; ++attempt) {
        topicRefused.reset();
        if (keepingFailure(topicRefused, [&] { shell.setLinkTopic("PROGMAN|PROGMAN"); })) {
            ignoringFailures([&] { application.setMousePointer(MousePointer::Default); });
            break;
        }
        ignoringFailures([&] { platform_.windows.doEvents(); });
    }
    failed = topicRefused;
    keepingFailure(failed, [&] { shell.setLinkMode(kLinkModeManual); });
    for (int run = 0; run < kEventRunsAfterManualMode; ++run) ignoringFailures([&] { platform_.windows.doEvents(); });
    keepingFailure(failed, [&] { shell.setLinkTimeout(kLinkTimeoutTenths); });

    keepingFailure(failed, [&] { shell.linkExecute("[CreateGroup(" + groupName + ")]"); });
    keepingFailure(failed, [&] { shell.linkExecute("[ReplaceItem(" + title + ")]"); });
    keepingFailure(failed, [&] { shell.linkExecute("[AddItem(" + asCommandParameter(commandLine) + "," + title + ",,,)]"); });

    ignoringFailures([&] { shell.setLinkMode(kLinkModeNone); });
    ignoringFailures([&] { shell.setLinkTopic(""); });
    ignoringFailures([&] { application.setMousePointer(MousePointer::Default); });
    // An item that may not have been made is the step's failure: the
    // sequence's error dialog puts it to the operator.
    if (failed) throw *failed;
}

}  // namespace renovex
