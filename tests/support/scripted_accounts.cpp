// The operator's account and its VirtualStore on the scripted platform.
#include "scripted_state.hpp"

namespace testsupport {

namespace {

using State = ScriptedPlatform::State;

class ScriptedAccounts final : public platform::Accounts {
public:
    explicit ScriptedAccounts(State& state) : state_(state) {}

    platform::OperatorAccount desktopOperator() override {
        state_.failures.check("desktopOperator", {state_.desktopOperator.name});
        return state_.desktopOperator;
    }

    std::optional<std::string> virtualStoreFolder(const std::string& folder) override {
        state_.failures.check("virtualStoreFolder", {folder});
        return state_.virtualStoreFolder;
    }

    std::vector<platform::AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) override {
        state_.failures.check("otherVirtualStoreFolders", {folder});
        return state_.otherVirtualStores;
    }

    std::optional<platform::RegistryLocation> virtualizedMachineKey(const std::string& machineSubKey) override {
        state_.failures.check("virtualizedMachineKey", {machineSubKey});
        return state_.virtualizedKey;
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

void ScriptedPlatform::setVirtualStore(std::optional<std::string> folder,
                                       std::optional<platform::RegistryLocation> virtualizedKey) {
    state_->virtualStoreFolder = std::move(folder);
    state_->virtualizedKey = std::move(virtualizedKey);
}

void ScriptedPlatform::addOtherVirtualStore(std::string account, std::string folder) {
    state_->otherVirtualStores.push_back({std::move(account), std::move(folder)});
}

}  // namespace testsupport
