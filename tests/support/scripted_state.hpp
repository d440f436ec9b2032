#pragma once
// What the scripted services share: the script, the transcript and the
// simulated state of the machine. Internal to the test support.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "date_form.hpp"
#include "failure_script.hpp"
#include "power_cut.hpp"
#include "registry_model.hpp"
#include "scripted_platform.hpp"

namespace testsupport {

// A path in use is found ignoring ASCII case, as the file system finds names.
std::string inUseKey(const std::string& windowsPath);

// The chooser's scripted result: a folder, a cancel (nullopt) or a failure.
using FolderResult = std::variant<std::optional<std::string>, platform::Failure>;

struct ScriptedPlatform::State : std::enable_shared_from_this<ScriptedPlatform::State> {
    std::filesystem::path root;
    std::vector<std::string> transcript;
    FailureScript failures;

    std::deque<platform::Answer> answers;
    std::function<platform::Answer(const platform::MessageBox&)> responder;
    std::deque<FolderResult> folderResults;

    WindowState window;
    std::uint64_t windowsShown = 0;

    RegistryModel registry;
    bool registryDenied = false;
    std::map<std::string, std::string> settings;  // folded "app\section\key" -> value

    std::function<std::int32_t(const std::string&)> processHandler;
    std::map<std::string, std::string> shortPaths;

    std::int32_t winPlatform = 2;
    std::int32_t ntWithShell = 1;
    std::deque<std::int32_t> shellLinkResults;
    std::set<std::string> shellLinks;  // shellLinkKey()

    platform::CalendarDate today{2001, 3, 5};
    DateForm dateForm{"d/M/yyyy"};

    std::string programFolder = "C:\\Pacote";
    std::string title = "Renovex";
    platform::MousePointer pointer = platform::MousePointer::Default;
    bool ended = false;
    std::string interruptionNotice;
    std::vector<std::string> summaries;

    // The operator's account, the account this program runs as, the facts
    // of virtualization (none unless a test gives them), and other
    // accounts' VirtualStores.
    platform::OperatorAccount desktopOperator{"LOJA\\operador"};
    std::string runningAccount = "LOJA\\operador";
    platform::VirtualizationFacts virtualization;
    std::vector<platform::AccountVirtualStore> otherVirtualStores;
    // Whose settings and start-up folder the Settings and Shell services
    // write to, as the Windows backend routes them.
    std::string settingsAccount() const { return routedTo(desktopOperator.settingsReachOperator); }
    std::string startupAccount() const { return routedTo(desktopOperator.startupReachesOperator); }
    std::string routedTo(bool reachesOperator) const {
        if (!desktopOperator.found) return runningAccount;
        if (!desktopOperator.otherThanRunning) return desktopOperator.name;
        return reachesOperator ? desktopOperator.name : runningAccount;
    }

    // Program files that run now (inUseKey), when the files were last
    // written where a test says (inUseKey), and copies that arrive other
    // than their source: (part of the target's path, which such copy).
    std::set<std::string> runningPrograms;
    std::map<std::string, platform::WriteTime> writeTimes;
    std::vector<std::pair<std::string, int>> alteredCopies;
    std::map<std::string, int> copiesSeen;

    // The drive's free space, and the files other programs hold open
    // (inUseKey), as the tests set them.
    std::int64_t freeSpace = kPlentyOfSpace;
    bool blockReadsRefused = false;
    std::set<std::string> filesInUse;
    // Files and folders that are read-only (inUseKey), as on a CD.
    std::set<std::string> readOnly;
    bool isReadOnly(const std::string& path) const { return readOnly.count(inUseKey(path)) != 0; }
    // Writing the file, or making, renaming or deleting a name in its
    // folder, fails with 70 where either is read-only.
    void refuseWriteTo(const std::string& path) const {
        if (isReadOnly(path)) throw platform::Failure(platform::ErrorNumber::PermissionDenied);
        refuseNameChangeBeside(path);
    }
    void refuseNameChangeBeside(const std::string& path) const {
        if (isReadOnly(path.substr(0, path.rfind('\\')))) throw platform::Failure(platform::ErrorNumber::PermissionDenied);
    }

    // The files the program holds open, by a token of their wrapper.
    std::vector<std::pair<std::uint64_t, std::string>> openFiles;
    std::uint64_t nextOpenToken = 1;

    // Set while power cuts are modelled: what a cut would leave on the disk.
    std::unique_ptr<PowerCutModel> powerCut;
    // After a crash with power cuts modelled, the disk is gone until the
    // cut is applied: the program's unwinding changes nothing on it.
    bool poweredDown() const { return powerCut && failures.crashed(); }
    void checkFile(std::string_view operation, std::initializer_list<std::string_view> subjects) {
        if (poweredDown()) throw platform::Failure(platform::ErrorNumber::DeviceIoError);
        failures.check(operation, subjects);
    }

    // The real file system below root, and the services handed out.
    std::unique_ptr<platform::FileSystem> hostFiles;
    std::unique_ptr<platform::Dialogs> dialogs;
    std::unique_ptr<platform::Windows> windows;
    std::unique_ptr<platform::Registry> registryService;
    std::unique_ptr<platform::Settings> settingsService;
    std::unique_ptr<platform::FileSystem> files;
    std::unique_ptr<platform::Processes> processes;
    std::unique_ptr<platform::Shell> shell;
    std::unique_ptr<platform::Clock> clock;
    std::unique_ptr<platform::Application> application;
    std::unique_ptr<platform::Accounts> accounts;
    std::unique_ptr<platform::Platform> services;

    void record(std::string line) { transcript.push_back(std::move(line)); }

    // Runs a transcribed operation: its line is recorded after it, with
    // " (failed <n>)" when it raised a Failure.
    template <class Action>
    decltype(auto) transcribed(const std::string& line, Action&& action) {
        try {
            if constexpr (std::is_void_v<decltype(action())>) {
                action();
                record(line);
            } else {
                auto result = action();
                record(line);
                return result;
            }
        } catch (const platform::Failure& failure) {
            record(failedLine(line, failure.number()));
            throw;
        }
    }

    // Checks the failure script for an operation whose line is recorded
    // only afterwards; a scripted failure records the line as failed.
    void checkBefore(const std::string& line, std::string_view operation,
                     std::initializer_list<std::string_view> subjects) {
        try {
            failures.check(operation, subjects);
        } catch (const platform::Failure& failure) {
            record(failedLine(line, failure.number()));
            throw;
        }
    }

    void forgetOpenFile(std::uint64_t token);
};

// Makers of the services, each in its own source.
std::unique_ptr<platform::FileSystem> makeScriptedFileSystem(ScriptedPlatform::State& state);
std::unique_ptr<platform::Dialogs> makeScriptedDialogs(ScriptedPlatform::State& state);
std::unique_ptr<platform::Windows> makeScriptedWindows(ScriptedPlatform::State& state);
std::unique_ptr<platform::Registry> makeScriptedRegistry(ScriptedPlatform::State& state);
std::unique_ptr<platform::Settings> makeScriptedSettings(ScriptedPlatform::State& state);
std::unique_ptr<platform::Processes> makeScriptedProcesses(ScriptedPlatform::State& state);
std::unique_ptr<platform::Shell> makeScriptedShell(ScriptedPlatform::State& state);
std::unique_ptr<platform::Clock> makeScriptedClock(ScriptedPlatform::State& state);
std::unique_ptr<platform::Application> makeScriptedApplication(ScriptedPlatform::State& state);
std::unique_ptr<platform::Accounts> makeScriptedAccounts(ScriptedPlatform::State& state);

// Settings are looked up ignoring case, as the registry behind them does,
// each account's apart.
std::string settingKey(const std::string& account, const std::string& application, const std::string& section,
                       const std::string& key);
// Links too, as the file system behind them does.
std::string shellLinkKey(const std::string& account, const std::string& folder, const std::string& name);

// A UTF-8 text as a path and back, the same on every host.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);
// Where a Windows-shaped path lies below root.
std::filesystem::path hostPathBelow(const std::filesystem::path& root, const std::string& windowsPath);

}  // namespace testsupport
