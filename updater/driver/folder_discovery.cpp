/*
 * Settles which folder a run works on: two fixed paths are tried first, then whatever the operator
 * picks, until a candidate passes. procuraPasta drives the search, testClientFile judges each
 * candidate, and pegaCaminho supplies the next one through browseForFolder. Failures reach the
 * loop as StepResult values from a Guard, so an ended search shows as an empty string, not an
 * exception.
 */
#include "driver/folder_discovery.hpp"

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "record/run_record.hpp"

namespace renovex {

using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;

namespace {

void showInvalidFolder(platform::Dialogs& dialogs) {
    dialogs.showMessage({"Pasta inválida!", "Erro", Buttons::Ok, Icon::Exclamation, DefaultButton::First});
}

// Ended is kept apart from NotFound because procuraPasta stops on the first and asks for another
// folder on the second.
enum class TestOutcome { Found, NotFound, Ended };

// Ignore after a failed test takes the candidate as found.
TestOutcome testClientFile(platform::Platform& platform, Guard& guard, const InstallationFolder& candidate) {
    bool found = false;
    // A run cut short between the client file's renames leaves no client
    // file, but its record says the folder is the installation.
    switch (guard.run([&] {
        // The run record is looked up only when the client file is missing.
        found = fileExists(platform.files, candidate.file(kClientsFile.name)) ||
                fileExists(platform.files, candidate.file(kRunRecordFileName));
    })) {
    case StepResult::Done: return found ? TestOutcome::Found : TestOutcome::NotFound;
    case StepResult::Ignored: return TestOutcome::Found;
    case StepResult::Aborted: break;
    }
    return TestOutcome::Ended;
}

}  // namespace

std::string browseForFolder(platform::Dialogs& dialogs, const std::string& title) {
    std::optional<std::string> chosen = dialogs.chooseFolder(title);
    if (!chosen) return {};
    // Cuts at the first NUL; without one, find gives npos and substr keeps the whole text.
    return chosen->substr(0, chosen->find('\0'));
}

std::string pegaCaminho(platform::Platform& platform) {
    std::string result;
    Guard guard(platform.dialogs, okBox("Erro", Icon::Exclamation, StepResult::Aborted));
    // A failure leaves result empty: the folder is asked for again.
    static_cast<void>(guard.run([&] {
        std::string path = browseForFolder(platform.dialogs, kBrowserTitle);
        if (path.empty()) return;
        // "C:\Loja\" becomes "C:\Loja", so the pattern below has a single separator:
        // "C:\Loja\*.*".
        if (path.back() == '\\') path.pop_back();
        if (platform.files.list(path + "\\*.*", true).empty()) {
            showInvalidFolder(platform.dialogs);
        } else if ((platform.files.attributes(path) & platform::kAttrDirectory) != 0) {
            result = path;
        } else {
            showInvalidFolder(platform.dialogs);
        }
    }));
    return result;
}

std::string procuraPasta(platform::Platform& platform) {
    Guard guard(platform.dialogs, errorDialog());
    std::string candidate = kDefaultFolder1;
    TestOutcome outcome = testClientFile(platform, guard, InstallationFolder(candidate));
    if (outcome == TestOutcome::Found) return candidate;
    if (outcome == TestOutcome::Ended) return {};
    // The second default goes through the loop's first test, so the operator is asked only after
    // both defaults miss.
    candidate = kDefaultFolder2;
    for (;;) {
        outcome = testClientFile(platform, guard, InstallationFolder(candidate));
        if (outcome == TestOutcome::Found) return candidate;
        if (outcome == TestOutcome::Ended) return {};
        // Ignore after a failed choice tests the previous candidate again.
        std::string chosen = candidate;
        StepResult choice = guard.run([&] { chosen = pegaCaminho(platform); });
        if (choice == StepResult::Aborted) return {};
        if (choice == StepResult::Done) candidate = chosen;
    }
}

}  // namespace renovex
