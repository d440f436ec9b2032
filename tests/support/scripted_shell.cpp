// Shell links and the Program Manager conversation: scripted results,
// every call transcribed.
#include "scripted_state.hpp"

namespace testsupport {
namespace {

using State = ScriptedPlatform::State;

// The two platform queries and shellLinkExists consult the failure script but leave no line in the
// transcript; the other calls record theirs whether they succeed or raise a Failure.
class ScriptedShell final : public platform::Shell {
public:
    explicit ScriptedShell(State& state) : state_(state) {}

    std::int32_t getWinPlatform() override {
        state_.failures.check("getWinPlatform", {});
        return state_.winPlatform;
    }

    std::int32_t fNTWithShell() override {
        state_.failures.check("fNTWithShell", {});
        return state_.ntWithShell;
    }

    std::int32_t fCreateShellLink(const std::string& folderName, const std::string& linkName,
                                  const std::string& linkPath, const std::string& linkArguments) override {
        // Checked separately instead of through transcribed(), because the final line includes a
        // result not yet known. A scripted failure throws here, before a queued result is used up.
        state_.checkBefore(shellLinkCall(folderName, linkName, linkPath, linkArguments), "fCreateShellLink",
                           {folderName, linkName, linkPath, linkArguments});
        // Queued results are taken front first, one per call, and 1 is the answer once none are
        // left: with only 0 queued, the first call returns 0 and the next 1.
        std::int32_t result = 1;
        if (!state_.shellLinkResults.empty()) {
            result = state_.shellLinkResults.front();
            state_.shellLinkResults.pop_front();
        }
        state_.record(shellLinkLine(folderName, linkName, linkPath, linkArguments, result));
        // A zero result adds no link. The key holds the account the start-up folder is routed to
        // at this moment, so changing that routing later hides the link from shellLinkExists.
        if (result != 0) state_.shellLinks.insert(shellLinkKey(state_.startupAccount(), folderName, linkName));
        return result;
    }

    bool shellLinkExists(const std::string& folderName, const std::string& linkName) override {
        state_.failures.check("shellLinkExists", {folderName, linkName});
        return state_.shellLinks.count(shellLinkKey(state_.startupAccount(), folderName, linkName)) != 0;
    }

    void removeShellLink(const std::string& folderName, const std::string& linkName) override {
        // The check runs inside the action, so a scripted failure keeps the link. Removing an
        // absent link changes nothing and still counts as success.
        state_.transcribed("shell: remove " + folderName + " | " + linkName, [&] {
            state_.failures.check("removeShellLink", {folderName, linkName});
            state_.shellLinks.erase(shellLinkKey(state_.startupAccount(), folderName, linkName));
        });
    }

    void setLinkTopic(const std::string& topic) override {
        state_.transcribed("dde: topic " + topic, [&] { state_.failures.check("setLinkTopic", {topic}); });
    }

    void setLinkMode(int mode) override {
        // One text serves the line and the script's subject, which is matched as a string.
        const std::string text = std::to_string(mode);
        state_.transcribed("dde: mode " + text, [&] { state_.failures.check("setLinkMode", {text}); });
    }

    void setLinkTimeout(int tenthsOfSecond) override {
        const std::string text = std::to_string(tenthsOfSecond);
        state_.transcribed("dde: timeout " + text, [&] { state_.failures.check("setLinkTimeout", {text}); });
    }

    // The command is only transcribed, not interpreted, so it never changes shellLinks.
    void linkExecute(const std::string& command) override {
        state_.transcribed("dde: execute " + command, [&] { state_.failures.check("linkExecute", {command}); });
    }

private:
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Shell> makeScriptedShell(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedShell>(state);
}

}  // namespace testsupport
