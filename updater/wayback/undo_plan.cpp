#include "wayback/undo_plan.hpp"

#include "common/checksum.hpp"
#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

class Planner {
public:
    Planner(platform::FileSystem& files, const std::string& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded) {}

    UndoPlan plan() {
        for (const ConvertedFileName& file : kConvertedFiles) {
            const auto conversion = recorded_.conversions.find(file.name);
            // Never begun: untouched.
            if (conversion == recorded_.conversions.end()) continue;
            // Never converted whole: nothing moved, only its unfinished file goes.
            if (!conversion->second.original) remove(file.temporary());
            else planRestore(file.name, file.backup(), *conversion->second.original, {file.temporary()});
        }
        for (const SetAsideFileName& file : kSetAsideFiles) {
            const auto setAside = recorded_.setAside.find(file.name);
            if (setAside != recorded_.setAside.end()) planRestore(file.name, file.backup, setAside->second, {});
        }
        for (const std::string& name : recorded_.created) remove(name);
        for (const std::string& name : recorded_.foundAbsent) remove(name);
        if (recorded_.partsBegun.count("programa") != 0) remove(kCompressedProgramName);
        for (const auto& [option, value] : recorded_.previousOptions) {
            if (way().settled.count(option) == 0) plan_.options.push_back(option);
        }
        plan_.startupEntry = recorded_.startupEntryBefore == false && way().settled.count("atalho") == 0;
        plan_.version = recorded_.partsBegun.count("versao") != 0 && way().settled.count("versao") == 0;
        return std::move(plan_);
    }

private:
    const RecordedWayBack& way() const { return recorded_.wayBack; }
    std::string path(const std::string& name) const { return folder_ + "\\" + name; }

    // Where the original is decides, as for the update: under its name there
    // is nothing to restore; at the backup name it takes the name back; once
    // an earlier way back gave it the name, only the leftovers go.
    void planRestore(const std::string& name, const std::string& backup, const FileFingerprint& original,
                     std::vector<std::string> leftovers) {
        if (way().restored.count(name) != 0) return;
        // The backup first: when it is the original, the file under the name
        // (perhaps a running program that cannot be read) need not be read.
        FileState atName;
        FileState atBackup;
        std::string reading = backup;
        try {
            atBackup = fileStateOf(files_, path(backup));
            if (atBackup != original) {
                reading = name;
                atName = fileStateOf(files_, path(name));
            }
        } catch (const platform::Failure& failure) {
            plan_.problems.push_back(reading + ": não pôde ser lido (" + failure.description() + ")");
            return;
        }
        const bool begun = way().restoring.count(name) != 0;
        switch (locateOriginal(original, atName, atBackup)) {
        case OriginalAt::Backup:
            plan_.restores.push_back({name, backup, false, std::move(leftovers)});
            return;
        case OriginalAt::Name:
        case OriginalAt::Both:
            // Never moved, or moved back by an earlier way back: what is left
            // of the update's files goes.
            if (begun) plan_.restores.push_back({name, backup, true, std::move(leftovers)});
            else for (const std::string& leftover : leftovers) remove(leftover);
            return;
        case OriginalAt::Nowhere: break;
        }
        // Once the backup took the name back, the name must hold the original.
        const bool named = begun && !atBackup;
        const std::string& where = named ? name : backup;
        if (!(named ? atName : atBackup)) plan_.problems.push_back(where + ": não foi encontrado");
        else plan_.problems.push_back(where + ": está danificado (não confere com o registro)");
    }

    void remove(const std::string& name) {
        if (way().removed.count(name) == 0) plan_.removals.push_back(name);
    }

    platform::FileSystem& files_;
    const std::string& folder_;
    const RecordedUpdate& recorded_;
    UndoPlan plan_;
};

}  // namespace

std::string setAsideNewName(const std::string& name) {
    return name + ".novo";
}

UndoPlan planWayBack(platform::FileSystem& files, const std::string& folder, const RecordedUpdate& recorded) {
    return Planner(files, folder, recorded).plan();
}

}  // namespace renovex
