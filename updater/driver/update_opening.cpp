#include "driver/update_opening.hpp"

#include <map>
#include <vector>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/update_files.hpp"
#include "driver/folder_hold.hpp"
#include "driver/planted_links.hpp"
#include "driver/preflight.hpp"
#include "driver/record_agreement.hpp"
#include "driver/registry_values.hpp"
#include "driver/update_texts.hpp"
#include "driver/version_check.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

Answer showMessage(platform::Platform& platform, const std::string& text, Buttons buttons, Icon icon) {
    return platform.dialogs.showMessage(MessageBox{text, kUpdateTitle, buttons, icon, DefaultButton::First});
}

Opening refuse(platform::Platform& platform, const RecordRefusal& refusal) {
    showMessage(platform, refusal.text, Buttons::Ok, Icon::Stop);
    return Opening::NothingDone;
}

std::optional<std::string> installedVersion(platform::Platform& platform) {
    try {
        std::string version;
        if (leValorRegistro(platform.registry, platform::kHiveLocalMachine, kProductKey, kVersionValue, version)) {
            return version;
        }
    } catch (const platform::Failure&) {
        // An unreadable version is recorded as none.
    }
    return std::nullopt;
}

bool settingsAlreadyConverted(platform::FileSystem& files, const InstallationFolder& folder) {
    const std::string settings = folder.file(kSettingsFile.name);
    return fileExists(files, settings) && files.fileLength(settings) == static_cast<std::int64_t>(kSettingsFile.newLength);
}

}  // namespace

Opening openUpdate(platform::Platform& platform, const InstallationFolder& folder, OpenedRun& run) {
    // Held before the record is read: a run busy here is never taken for an
    // interrupted one.
    switch (claimFolder(platform, folder, kUpdateTitle, run.hold)) {
    case FolderClaim::Held: break;
    case FolderClaim::HeldElsewhere: return Opening::HeldElsewhere;
    case FolderClaim::Stopped: return Opening::Stopped;
    }
    if (!noPlantedLinks(platform, folder, kUpdateTitle)) return Opening::NothingDone;
    RunRecord& record = run.record.emplace(platform, folder);
    const RecordedUpdate& recorded = record.read();
    // A record that is damaged or another folder's cannot be followed.
    if (auto refused = damagedRecord(recorded, record.path(), "Renovex")) return refuse(platform, *refused);
    if (auto refused = foreignRecord(platform.files, folder, recorded, record.path(), "Renovex")) {
        return refuse(platform, *refused);
    }
    // Half restored by the way back: only Desfaz may go on from here.
    if (recorded.wayBack.started) {
        showMessage(platform, kWayBackUnfinished, Buttons::Ok, Icon::Exclamation);
        return Opening::NothingDone;
    }
    if (recorded.completed) {
        showMessage(platform, kAlreadyUpdated, Buttons::Ok, Icon::Information);
        return Opening::AlreadyUpdated;
    }
    if (!recorded.present && settingsAlreadyConverted(platform.files, folder)) {
        showMessage(platform, kConvertedWithoutRecord, Buttons::Ok, Icon::Exclamation);
        return Opening::NothingDone;
    }
    // The files must be what the record says before anything is asked or changed.
    if (auto refused = disagreementBeforeUpdate(platform.files, folder, recorded)) return refuse(platform, *refused);
    if (recorded.present) {
        const char* question = recorded.lastRunEnded ? kResumeIncomplete : kResumeInterrupted;
        if (showMessage(platform, question, Buttons::YesNo, Icon::Question) != Answer::Yes) {
            return Opening::NothingDone;
        }
    }
    // Where the store's program really keeps its data, and whose settings
    // the per-user parts reach, both put to the operator before anything
    // changes.
    const platform::OperatorAccount account = platform.accounts.desktopOperator();
    run.virtualCopies = findVirtualCopies(platform, folder);
    if (!acceptVirtualCopies(platform, run.virtualCopies, recorded)) return Opening::NothingDone;
    if (!acceptOperatorAccount(platform, account)) return Opening::NothingDone;
    // Before this run's first line: a run refused here began nothing, and
    // an interrupted update stays the one a later run is asked to finish.
    std::map<std::string, std::string> virtualPaths;
    if (run.virtualCopies.folder && !recorded.done(part::kRetire)) {
        for (const VirtualCopy& copy : run.virtualCopies.copies) {
            virtualPaths[copy.name] = fileInFolder(*run.virtualCopies.folder, copy.name);
        }
    }
    if (!preflightChecks(platform, folder, record, run.virtualCopies.liveLengths(), virtualPaths)) {
        return Opening::NothingDone;
    }
    const bool firstRun = !recorded.present;
    std::vector<record::Event> opening{
        record::Inicio{recordDate(platform.clock.today()), folder.path(), installedVersion(platform)}};
    // What the first run finds in the way is what a later run may delete.
    if (firstRun) {
        const std::vector<record::Event> found = oldBackupsFound(platform.files, folder);
        opening.insert(opening.end(), found.begin(), found.end());
    }
    const std::vector<record::Event> emptyStore = emptyVirtualStoreLine(platform, run.virtualCopies, recorded);
    opening.insert(opening.end(), emptyStore.begin(), emptyStore.end());
    record.write(opening);
    if (!record.recorded().operatorAccount) {
        if (!account.found) {
            // Nobody could be named: the per-user parts went to the running account.
            record.write(record::Operador{"", false, false});
        } else if (account.otherThanRunning) {
            record.write(record::Operador{account.name, account.settingsReachOperator, account.startupReachesOperator});
        }
    }
    return Opening::GoOn;
}

}  // namespace renovex
