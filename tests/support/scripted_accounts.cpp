// The operator's account and the facts of virtualization on the scripted
// platform.
#include "scripted_state.hpp"

namespace testsupport {

namespace {

using State = ScriptedPlatform::State;

// Answers from what the test has set, after the failure check, so a scripted failure comes instead
// of the answer. It holds only a reference, so the state has to outlive it.
class ScriptedAccounts final : public platform::Accounts {
public:
    explicit ScriptedAccounts(State& state) : state_(state) {}

    platform::OperatorAccount desktopOperator() override {
        // The call has no arguments of its own, so the operator's name is handed to the check.
        state_.failures.check("desktopOperator", {state_.desktopOperator.name});
        return state_.desktopOperator;
    }

    platform::VirtualizationFacts virtualizationFacts(const std::string& folder, const std::string& programFile) override {
        // The arguments reach only the failure check; the same facts are returned for every folder
        // and program.
        state_.failures.check("virtualizationFacts", {folder, programFile});
        return state_.virtualization;
    }

    std::vector<platform::AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) override {
        state_.failures.check("otherVirtualStoreFolders", {folder});
        return state_.otherVirtualStores;
    }

private:
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Accounts> makeScriptedAccounts(State& state) {
    return std::make_unique<ScriptedAccounts>(state);
}

void ScriptedPlatform::setDesktopOperator(platform::OperatorAccount account) {
    state_->desktopOperator = std::move(account);
}

void ScriptedPlatform::setRunningAccount(std::string account) { state_->runningAccount = std::move(account); }

void ScriptedPlatform::setVirtualization(platform::VirtualizationFacts facts) {
    state_->virtualization = std::move(facts);
}

void ScriptedPlatform::addOtherVirtualStore(std::string account, std::string folder) {
    // Appends, where the setters above replace; the accounts are returned in the order they were
    // added.
    state_->otherVirtualStores.push_back({std::move(account), std::move(folder)});
}

}  // namespace testsupport
