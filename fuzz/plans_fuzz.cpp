// The plans that decide what a run moves, deletes and converts, over any
// record (hostile ones included) and any files: a conversion or a
// set-aside starts only from the recorded original, nothing the plans
// delete or write over is a recorded original, and the way back names no
// file but the update's own in the installation folder, and removes only
// what the update wrote (anything else it keeps under a name that says so).
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "common/resume_plan.hpp"
#include "record/run_record.hpp"
#include "common/update_files.hpp"
#include "event_source.hpp"
#include "fuzz_check.hpp"
#include "support/scripted_platform.hpp"
#include "wayback/folder_snapshot.hpp"
#include "wayback/undo_plan.hpp"

using fuzzing::require;
using renovex::FileFingerprint;
using renovex::FileState;

namespace {

const std::string kFolder = "C:\\Loja";
// Built from kFolder, so it has to stay below it: objects in one source file are initialised in
// the order they are written.
const renovex::InstallationFolder kInstallation{kFolder};

// A few different contents a file may have.
const std::vector<std::vector<std::uint8_t>> kContents = {{'u', 'm'}, {'d', 'o', 'i', 's'}, {'t', 'r', 0xEA, 's'}, {}};

// The same length and CRC-32 pair the records hold, so contents can be compared without their
// bytes: {'u', 'm'} gives length 2, and the empty content gives length 0, which is still a file
// and not an absent one.
FileFingerprint fingerprintOfBytes(const std::vector<std::uint8_t>& bytes) {
    renovex::Crc32 crc;
    crc.add(bytes);
    return {static_cast<std::int64_t>(bytes.size()), crc.value()};
}

bool isUpdateName(const std::string& name) {
    for (const std::string& known : fuzzing::updateFileNames()) {
        if (name == known) return true;
    }
    return false;
}

// What the test put in the folder, by name, kept beside the scripted platform so that the checks
// need not read files back. A name without an entry is an absent file and gives nullopt; unlike
// the map's own operator[], this lookup adds nothing.
struct Disk {
    std::map<std::string, FileState> states;
    FileState operator[](const std::string& name) const {
        const auto found = states.find(name);
        return found == states.end() ? std::nullopt : found->second;
    }
};

// Gives both planners the states on the disk and checks their answers against the record. Where
// the record holds no original there is nothing to compare a source with, so the checks on the
// chosen action are skipped.
void resumePlansStartFromTheOriginal(const renovex::RecordedUpdate& recorded, const Disk& disk) {
    for (const auto& file : renovex::kConvertedFiles) {
        const renovex::ConversionFiles files{disk[file.name], disk[file.temporary()], disk[file.backup()]};
        const renovex::ConversionPlan plan = renovex::planConversion(recorded, file.name, files);
        const auto conversion = recorded.conversions.find(file.name);
        const std::optional<FileFingerprint> original =
            conversion == recorded.conversions.end() ? std::nullopt : conversion->second.original;
        // Compared before the early exit below, so a plan that names an original the record does
        // not have fails too.
        require(plan.original == original, "a plan names another original than the record");
        if (!original) continue;
        if (plan.action == renovex::ConversionAction::Convert || plan.action == renovex::ConversionAction::FinishRenames) {
            // An absent source fails as well, because an empty state never equals a fingerprint.
            const FileState& source = plan.fromBackup ? files.backup : files.data;
            require(source == *original, "a conversion is planned from a file that is not the recorded original");
        }
    }
    for (const auto& file : renovex::kSetAsideFiles) {
        const auto action = renovex::planSetAside(recorded, file, disk[file.name], disk[file.backup]);
        const auto recordedOriginal = recorded.setAside.find(file.name);
        if (recordedOriginal == recorded.setAside.end()) continue;
        if (action == renovex::SetAsideAction::SetAside) {
            require(disk[file.name] == recordedOriginal->second, "a file is set aside that is not the recorded original");
        }
        // This action moves nothing now and relies on the backup made earlier, so here it is the
        // backup that must match, not the file under its own name.
        if (action == renovex::SetAsideAction::AlreadyAside) {
            require(disk[file.backup] == recordedOriginal->second, "a backup is taken for the original that is not it");
        }
    }
}

// The recorded originals a file under this name may be: its own, or the
// one of the file it is the backup of.
std::vector<FileFingerprint> originalsFor(const renovex::RecordedUpdate& recorded, const std::string& name) {
    // Both tables are searched to the end, so a name found more than once collects each original.
    // A temporary name, or a file without a recorded original, adds nothing.
    std::vector<FileFingerprint> originals;
    for (const auto& file : renovex::kConvertedFiles) {
        if (name != file.name && name != file.backup()) continue;
        const auto conversion = recorded.conversions.find(file.name);
        if (conversion != recorded.conversions.end() && conversion->second.original) {
            originals.push_back(*conversion->second.original);
        }
    }
    for (const auto& file : renovex::kSetAsideFiles) {
        if (name != file.name && name != file.backup) continue;
        const auto setAside = recorded.setAside.find(file.name);
        if (setAside != recorded.setAside.end()) originals.push_back(setAside->second);
    }
    return originals;
}

// The empty file a conversion from nothing opened, under its name or its
// backup's: recorded as its original, and removing it gives back the absent name.
bool emptyFromNothing(const renovex::RecordedUpdate& recorded, const std::string& name, const FileState& state) {
    // Absent files and files with any content are ruled out first; the record then has to say that
    // the conversion began from nothing.
    if (!state || state->length != 0) return false;
    for (const auto& file : renovex::kConvertedFiles) {
        if (name != file.name && name != file.backup()) continue;
        const auto conversion = recorded.conversions.find(file.name);
        if (conversion != recorded.conversions.end() && renovex::convertedFromNothing(conversion->second)) return true;
    }
    return false;
}

bool isRecordedOriginal(const renovex::RecordedUpdate& recorded, const std::string& name, const FileState& state) {
    // An absent file is never an original, whatever the record says. For a backup's name the
    // comparison is with the original of the file it backs up.
    if (!state) return false;
    for (const FileFingerprint& original : originalsFor(recorded, name)) {
        if (*state == original) return true;
    }
    return false;
}

void nothingReplacedIsAnOriginal(const renovex::RecordedUpdate& recorded, const Disk& disk) {
    for (const std::string& name : fuzzing::updateFileNames()) {
        if (isRecordedOriginal(recorded, name, disk[name])) {
            require(!renovex::mayReplace(recorded, name, disk[name]), "a recorded original may be written over");
        }
    }
}

// The plan is made from a snapshot of the scripted folder, while the checks read disk, so both
// must describe the same files. The removals are checked first, then the restores.
void wayBackKeepsToTheUpdatesFiles(const renovex::RecordedUpdate& recorded, const Disk& disk,
                                   testsupport::ScriptedPlatform& scripted) {
    const renovex::WayBackPlan planned =
        renovex::planWayBack(renovex::takeFolderSnapshot(scripted.platform().files, kInstallation, recorded), recorded);
    // Every file here can be read: nothing makes the operator try again.
    require(std::holds_alternative<renovex::UndoPlan>(planned), "the way back waits for a file that can be read");
    const renovex::UndoPlan& plan = std::get<renovex::UndoPlan>(planned);
    for (const renovex::FileRemoval& removal : plan.removals) {
        const std::string& name = removal.name;
        require(isUpdateName(name), "the way back removes a file that is not the update's");
        // One recorded original may go: the empty file of a conversion from nothing. The test
        // stands outside require so that the name is joined to the message only on a failure.
        if (isRecordedOriginal(recorded, name, disk[name]) && !emptyFromNothing(recorded, name, disk[name])) {
            require(false, "the way back removes a recorded original: " + name);
        }
        // A file that is kept needs only the right new name. One that is removed outright must
        // pass the test below if it is a new data file, other than the two memo files, that the
        // record does not already list as removed.
        if (removal.keepAs) {
            require(*removal.keepAs == renovex::keptName(name), "a file is kept under another name");
        } else if (renovex::isNewDataFile(name) && name != "Memos.lpd" && name != "RegMemos.lpd" &&
                   recorded.wayBack.removed.count(name) == 0) {
            const auto written = recorded.written.find(name);
            const bool asWritten = written != recorded.written.end() && disk[name] == written->second;
            // A cut after the date stamp and before its line leaves at most the stamp's record.
            const bool stampOnly = name.starts_with("Pos") && !recorded.done(renovex::part::kCashDate) && disk[name] &&
                                   disk[name]->length <= 6;
            require(!disk[name] || disk[name]->length == 0 || asWritten || stampOnly,
                    "the way back removes a file the store wrote into");
        }
    }
    for (const renovex::FileRestore& restore : plan.restores) {
        require(isUpdateName(restore.name) && isUpdateName(restore.backup), "the way back restores a foreign file");
        // Leftovers are removed without a keepAs name, so a recorded original among them would be
        // lost.
        for (const std::string& leftover : restore.leftovers) {
            require(isUpdateName(leftover), "the way back removes a leftover that is not the update's");
            require(!isRecordedOriginal(recorded, leftover, disk[leftover]), "the way back removes a recorded original");
        }
        // A plan with problems, or a backup already in place, is not held to this check.
        if (plan.problems.empty() && !restore.backupInPlace) {
            require(isRecordedOriginal(recorded, restore.name, disk[restore.backup]),
                    "the way back puts back a backup that is not the recorded original");
            // The dereference relies on the check above: isRecordedOriginal is false for an absent
            // backup, and require aborts on false.
            require(restore.original == *disk[restore.backup], "the way back checks its restore against another file");
        }
        // Only a file that is exactly what the update wrote goes; any other is kept.
        if (!restore.keepAs && !restore.backupInPlace && disk[restore.name] && recorded.wayBack.kept.count(restore.name) == 0) {
            const auto conversion = recorded.conversions.find(restore.name);
            const auto written = recorded.written.find(restore.name);
            // Either proof is enough: the conversion's own record of what it made, or the
            // fingerprint recorded when the file was written.
            const bool made = (conversion != recorded.conversions.end() && conversion->second.madeThis(disk[restore.name])) ||
                              (written != recorded.written.end() && disk[restore.name] == written->second);
            require(made, "the way back removes a file the update did not write: " + restore.name);
        }
    }
}

}  // namespace

// The disk takes the first bytes of the input and the events take what is left, so the record is
// drawn independently of the files. An empty input gives every name the first content and a record
// without events.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string>& names = fuzzing::updateFileNames();
    FuzzedDataProvider input(data, size);
    std::vector<FileFingerprint> known;
    // Keeps the order of kContents, so one index serves for a content and its fingerprint.
    for (const auto& content : kContents) known.push_back(fingerprintOfBytes(content));

    testsupport::ScriptedPlatform scripted;
    scripted.makeFolder(kFolder);
    Disk disk;
    for (const std::string& name : names) {
        // The upper end is included and is one past the last content: with four contents, 0 to 3
        // choose one of them and 4 leaves the file absent.
        const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kContents.size());
        if (choice == kContents.size()) continue;
        // The platform and disk are filled together; if one missed a file, the plans would be
        // checked against a folder they did not see.
        scripted.writeFile(kFolder + "\\" + name, kContents[choice]);
        disk.states[name] = known[choice];
    }
    // Passing known lets events name fingerprints that really are on the disk. With random ones
    // alone, a recorded original would hardly ever match a file, and most checks would have
    // nothing to test.
    const renovex::RecordedUpdate recorded = renovex::foldEvents(fuzzing::eventsFrom(input, 48, known));

    resumePlansStartFromTheOriginal(recorded, disk);
    nothingReplacedIsAnOriginal(recorded, disk);
    wayBackKeepsToTheUpdatesFiles(recorded, disk, scripted);
    return 0;
}
