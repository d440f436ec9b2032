// Settings, processes, the clock and the program itself on the scripted
// platform.
#include <algorithm>
#include <cctype>

#include "scripted_state.hpp"

namespace testsupport {

// Stands in for the settings store, process launching, the clock and the running program by
// keeping all of it in one shared State, where a test can preset what will be read and look at
// what was done. Actions such as saving a setting or ending the program hand transcribed() their
// line and a body that consults failures.check before changing anything; plain queries consult
// failures.check and add no line of their own. The objects hold only a reference, so the State has
// to outlive them. Settings are found again through a case-folded key that begins with the
// account.
std::string settingKey(const std::string& account, const std::string& application, const std::string& section,
                       const std::string& key) {
    std::string folded = account + "|" + application + "\\" + section + "\\" + key;
    // tolower is undefined for negative values, which bytes above 0x7F become where char is
    // signed, hence the cast. Account "Ana", application "App", section "S" and key "K" give
    // "ana|app\s\k", so lookups ignore case.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::string shellLinkKey(const std::string& account, const std::string& folder, const std::string& name) {
    // The parts are joined with "|", a character Windows allows in no file name, so folder and
    // name cannot run into each other.
    std::string folded = account + "|" + folder + "|" + name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

namespace {

using State = ScriptedPlatform::State;

class ScriptedSettings final : public platform::Settings {
public:
    explicit ScriptedSettings(State& state) : state_(state) {}

    void save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override {
        state_.transcribed(settingLine(application, section, key, value), [&] {
            // Checked inside the transcribed body and before the assignment, so a failure raised
            // here leaves the previous value in place.
            state_.failures.check("save", {application + "\\" + section + "\\" + key});
            // The account is asked for at each call rather than kept, so the same names reach
            // another entry once settingsAccount() answers differently. An existing value is
            // overwritten.
            state_.settings[settingKey(state_.settingsAccount(), application, section, key)] = value;
        });
    }

    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override {
        state_.failures.check("readSetting", {application + "\\" + section + "\\" + key});
        const auto found = state_.settings.find(settingKey(state_.settingsAccount(), application, section, key));
        // An absent key gives nullopt, which keeps it apart from a setting stored as an empty
        // string.
        if (found == state_.settings.end()) return std::nullopt;
        return found->second;
    }

    void remove(const std::string& application, const std::string& section, const std::string& key) override {
        const std::string subject = application + "\\" + section + "\\" + key;
        state_.transcribed("setting: delete " + subject, [&] {
            state_.failures.check("deleteSetting", {subject});
            // Erasing a key that is not there does nothing, and the delete line is handed to the
            // transcript either way.
            state_.settings.erase(settingKey(state_.settingsAccount(), application, section, key));
        });
    }

private:
    State& state_;
};

class ScriptedProcesses final : public platform::Processes {
public:
    explicit ScriptedProcesses(State& state) : state_(state) {}

    // The second argument is unnamed and has no influence here; the result depends on the command
    // line and the test's handler alone.
    std::int32_t syncShell(const std::string& commandLine, std::int32_t) override {
        return state_.transcribed("process: " + commandLine, [&] {
            state_.failures.check("syncShell", {commandLine});
            // Without a handler the call returns -1. The braces give both branches a 32-bit type,
            // which the lambda then returns.
            return state_.processHandler ? state_.processHandler(commandLine) : std::int32_t{-1};
        });
    }

    std::uint32_t getShortPathName(const std::string& longPath, std::string& buffer) override {
        state_.failures.check("getShortPathName", {longPath});
        std::string shortPath;
        // A path listed in shortPaths gets its short form without a look at the disk. An unlisted
        // one must exist below the root and is then returned unchanged.
        if (const auto found = state_.shortPaths.find(longPath); found != state_.shortPaths.end()) {
            shortPath = found->second;
        } else {
            std::error_code error;
            // The error_code overload reports a failed lookup as false instead of throwing, so it
            // ends like a missing file: 0, with the buffer untouched.
            if (!std::filesystem::exists(hostPathBelow(state_.root, longPath), error)) return 0;
            shortPath = longPath;
        }
        // As the system call: the size needed (with the NUL) when the buffer
        // is too small, otherwise the length written.
        if (shortPath.size() + 1 > buffer.size()) return static_cast<std::uint32_t>(shortPath.size() + 1);
        std::copy(shortPath.begin(), shortPath.end(), buffer.begin());
        // The buffer keeps its size and whatever follows the NUL, so the caller has to cut it to
        // the returned length.
        buffer[shortPath.size()] = '\0';
        return static_cast<std::uint32_t>(shortPath.size());
    }

    bool programRunning(const std::string& programFile) override {
        state_.failures.check("programRunning", {programFile});
        // Entries of runningPrograms must have been made with inUseKey too, or this lookup misses
        // them.
        return state_.runningPrograms.count(inUseKey(programFile)) != 0;
    }

private:
    State& state_;
};

class ScriptedClock final : public platform::Clock {
public:
    explicit ScriptedClock(State& state) : state_(state) {}

    platform::CalendarDate today() override {
        state_.failures.check("today", {});
        return state_.today;
    }

    std::string formatShortDate(const platform::CalendarDate& date) override {
        state_.failures.check("formatShortDate", {});
        // Formatting, parsing and the separator all go through the same dateForm, so changing it
        // changes the three together.
        return state_.dateForm.format(date);
    }

    platform::CalendarDate parseDate(const std::string& text) override {
        state_.failures.check("parseDate", {text});
        return state_.dateForm.read(text);
    }

    std::string dateSeparator() override {
        state_.failures.check("dateSeparator", {});
        return state_.dateForm.separator();
    }

private:
    State& state_;
};

class ScriptedApplication final : public platform::Application {
public:
    explicit ScriptedApplication(State& state) : state_(state) {}

    std::string programFolder() override {
        state_.failures.check("programFolder", {});
        return state_.programFolder;
    }

    std::string title() override {
        state_.failures.check("title", {});
        return state_.title;
    }

    void setMousePointer(platform::MousePointer pointer) override {
        // Any pointer other than the hourglass is written as "default", while the state keeps the
        // exact value passed.
        const char* name = pointer == platform::MousePointer::Hourglass ? "hourglass" : "default";
        state_.transcribed(std::string("pointer: ") + name, [&] {
            state_.failures.check("setMousePointer", {name});
            state_.pointer = pointer;
        });
    }

    void endProgram() override {
        state_.transcribed("end program", [&] {
            state_.failures.check("endProgram", {});
            // The host files are closed before the table of open files is emptied. The call then
            // returns normally, with ended set for others to look at; it does not stop the test
            // process.
            state_.hostFiles->closeAll();
            state_.openFiles.clear();
            state_.window.open = false;
            state_.ended = true;
        });
    }

    // Neither transcribed nor open to a scripted failure; the latest text simply replaces the one
    // before.
    void setInterruptionNotice(const std::string& text) override { state_.interruptionNotice = text; }

    void showSummary(const std::string& text) override {
        // Line feeds are escaped for the transcript, which keeps the summary on one line; the
        // summaries list receives the text as given.
        state_.transcribed("summary: " + escapeLineFeeds(text), [&] {
            state_.failures.check("showSummary", {text});
            state_.summaries.push_back(text);
        });
    }

private:
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Settings> makeScriptedSettings(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedSettings>(state);
}
std::unique_ptr<platform::Processes> makeScriptedProcesses(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedProcesses>(state);
}
std::unique_ptr<platform::Clock> makeScriptedClock(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedClock>(state);
}
std::unique_ptr<platform::Application> makeScriptedApplication(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedApplication>(state);
}

}  // namespace testsupport
