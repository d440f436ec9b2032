#include "wayback/undo_plan.hpp"

#include <functional>

#include "common/checksum.hpp"
#include "common/data_layout.hpp"
#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

class Planner {
public:
    Planner(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded) {}

    UndoPlan plan() {
        for (const ConvertedFile& file : kConvertedFiles) {
            const auto conversion = recorded_.conversions.find(file.name);
            const std::size_t restores = plan_.restores.size();
            if (conversion != recorded_.conversions.end() && wasAbsent(conversion->second)) {
                planAbsentAgain(file, conversion->second);
                continue;
            }
            // Never converted whole: nothing moved, only its unfinished file goes.
            if (conversion != recorded_.conversions.end() && !conversion->second.original) remove(file.temporary());
            if (conversion != recorded_.conversions.end() && conversion->second.original) {
                planRestore(file.name, file.backup(), *conversion->second.original, {file.temporary()},
                            [&](const FileState& state) { return conversion->second.madeThis(state); });
            }
            // Whatever the record says or leaves out, a file left in the new layout is no way back.
            if (plan_.restores.size() == restores) checkNotConverted(file);
        }
        for (const SetAsideFileName& file : kSetAsideFiles) {
            const auto setAside = recorded_.setAside.find(file.name);
            if (setAside == recorded_.setAside.end()) continue;
            planRestore(file.name, file.backup, setAside->second, {},
                        [&](const FileState& state) { return wroteThis(file.name, state); });
        }
        // A file the update made holds nothing, or what the update recorded it wrote.
        for (const std::string& name : recorded_.created) {
            removeMade(name, [&](const FileState& state) {
                if (state->length == 0 || wroteThis(name, state)) return true;
                // Cut short after the date stamp and before its line: at most the stamp's own record.
                return !recorded_.done(part::kCashDate.name) && isPositionFile(name) &&
                       state->length <= static_cast<std::int64_t>(kCashDateRecordLength);
            });
        }
        for (const std::string& name : recorded_.foundAbsent) {
            removeMade(name, [&](const FileState& state) { return wroteThis(name, state); });
        }
        if (recorded_.partsBegun.count(part::kProgram.name) != 0) remove(kCompressedProgramName);
        for (const OutsideValues* values : kOutsideValues) {
            for (const char* name : values->names) {
                const OutsideValue value{values->part->name, name};
                if (recorded_.previousValues.count(value) != 0 && way().valuesPutBack.count(value) == 0) {
                    plan_.values.push_back(value);
                }
            }
        }
        plan_.startupEntry = recorded_.startupEntryBefore == false && !way().startupEntryRemoved;
        plan_.version = recorded_.partsBegun.count(part::kVersion.name) != 0 && !way().versionPutBack;
        planMemoStore();
        return std::move(plan_);
    }

private:
    const RecordedWayBack& way() const { return recorded_.wayBack; }
    std::string path(const std::string& name) const { return folder_.file(name); }

    using WhatTheUpdateWrote = std::function<bool(const FileState&)>;

    static bool isPositionFile(const std::string& name) {
        for (const char* position : kCashPositionFiles) {
            if (name == position) return true;
        }
        return false;
    }

    bool wroteThis(const std::string& name, const FileState& state) const {
        const auto written = recorded_.written.find(name);
        return written != recorded_.written.end() && state == written->second;
    }

    FileState stateOf(const std::string& name) { return fileStateOf(files_, path(name)); }

    // A name to keep a file under must be free, or this way back's own.
    std::optional<std::string> keepName(const std::string& name) {
        const std::string kept = keptName(name);
        if (way().kept.count(name) == 0 && fileExists(files_, path(kept))) {
            plan_.problems.push_back(kept + ": já existe (guarde-o em outro lugar antes)");
        }
        return kept;
    }

    void checkNotConverted(const ConvertedFile& file) {
        const ConvertedFile* layout = convertedFileNamed(file.name);
        try {
            const std::string data = path(file.name);
            if (layout == nullptr || !fileExists(files_, data)) return;
            if (layoutOf(*layout, files_.fileLength(data)) != DataLayout::New) return;
        } catch (const platform::Failure& failure) {
            plan_.problems.push_back(std::string(file.name) + ": não pôde ser lido (" + failure.description() + ")");
            return;
        }
        plan_.stillConverted.push_back(file.name);
        if (pointsIntoMemos(*layout)) plan_.memoStoreKeptFor.push_back(file.name);
    }

    // Where the original is decides, as for the update: under its name there
    // is nothing to restore; at the backup name it takes the name back; once
    // an earlier way back gave it the name, only the leftovers go.
    void planRestore(const std::string& name, const std::string& backup, const FileFingerprint& original,
                     std::vector<std::string> leftovers, const WhatTheUpdateWrote& updateWrote) {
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
        case OriginalAt::Backup: {
            FileRestore restore{name, backup, false, std::move(leftovers), original, std::nullopt};
            // What the store wrote with the new version stays, under a name that says so.
            if (way().kept.count(name) != 0) {
                restore.keepAs = way().kept.at(name);
            } else {
                // Unreadable here is the program still running, no damage:
                // the failure goes to the operator's box, naming the file,
                // and Repetir once Lumitape is closed plans again.
                try {
                    atName = fileStateOf(files_, path(name));
                } catch (const platform::Failure& failure) {
                    throw platform::Failure(failure.number(),
                                            name + ": não pôde ser lido (" + failure.description() + ")");
                }
                if (atName && !updateWrote(atName)) restore.keepAs = keepName(name);
            }
            if (restore.keepAs && pointsIntoMemosNamed(name)) keptPointingIntoMemos_ = true;
            plan_.restores.push_back(std::move(restore));
            return;
        }
        case OriginalAt::Name:
        case OriginalAt::Both:
            // Never moved, or moved back by an earlier way back: what is left
            // of the update's files goes.
            if (begun) plan_.restores.push_back({name, backup, true, std::move(leftovers), original, std::nullopt});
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

    // Converted from nothing: the empty file the conversion opened is all
    // the backup can hold (the store's program, run between two updates,
    // may have written one; then it is an original like any other).
    static bool wasAbsent(const RecordedConversion& conversion) {
        return conversion.absentBefore && (!conversion.original || conversion.original->length == 0);
    }

    // The converted file, the empty backup and the unfinished file go, so
    // that the name is absent again; a file the store wrote into since is
    // kept under a name that says so.
    void planAbsentAgain(const ConvertedFile& file, const RecordedConversion& conversion) {
        removeMade(
            file.name, [&](const FileState& state) { return state->length == 0 || conversion.madeThis(state); }, true);
        removeMade(file.backup(), [](const FileState& state) { return state->length == 0; });
        remove(file.temporary());
    }

    static bool pointsIntoMemosNamed(const std::string& name) {
        const ConvertedFile* file = convertedFileNamed(name);
        return file != nullptr && pointsIntoMemos(*file);
    }

    void remove(const std::string& name) {
        if (way().removed.count(name) == 0) plan_.removals.push_back({name, std::nullopt, false});
    }

    // A new data file the update made empty: the store may have written into it since.
    // absentBefore: a converted file the installation never had.
    void removeMade(const std::string& name, const WhatTheUpdateWrote& updateWrote, bool absentBefore = false) {
        if (way().removed.count(name) != 0) return;
        if (const auto kept = way().kept.find(name); kept != way().kept.end()) {
            planRemoval({name, kept->second, absentBefore});
            return;
        }
        FileState state;
        try {
            state = stateOf(name);
        } catch (const platform::Failure& failure) {
            plan_.problems.push_back(name + ": não pôde ser lido (" + failure.description() + ")");
            return;
        }
        const bool memoStore = name == kMemoTexts || name == kMemoIndex;
        const bool asMade = !state || updateWrote(state);
        if (memoStore) {
            memoStore_.push_back(name);
            return;
        }
        planRemoval({name, asMade ? std::nullopt : keepName(name), absentBefore});
    }

    // A converted file kept beside the memo store it points into keeps the memo store too.
    void planRemoval(FileRemoval removal) {
        if (removal.keepAs && pointsIntoMemosNamed(removal.name)) keptPointingIntoMemos_ = true;
        plan_.removals.push_back(std::move(removal));
    }

    // The memo store goes with the converted files that point into it: it
    // stays while one stays converted, and is kept beside one that is kept.
    void planMemoStore() {
        for (const std::string& name : memoStore_) {
            if (!plan_.memoStoreKeptFor.empty()) continue;
            plan_.removals.push_back({name, keptPointingIntoMemos_ ? keepName(name) : std::nullopt, false});
        }
    }

    static constexpr const char* kMemoTexts = kMemoTextsName;
    static constexpr const char* kMemoIndex = kMemoIndexName;

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const RecordedUpdate& recorded_;
    UndoPlan plan_;
    std::vector<std::string> memoStore_;  // its files the update made
    bool keptPointingIntoMemos_ = false;
};

}  // namespace

std::vector<std::string> keptFiles(const UndoPlan& plan) {
    std::vector<std::string> kept;
    for (const FileRestore& restore : plan.restores) {
        if (restore.keepAs) kept.push_back(restore.name + " → " + *restore.keepAs);
    }
    for (const FileRemoval& removal : plan.removals) {
        if (removal.keepAs) kept.push_back(removal.name + " → " + *removal.keepAs);
    }
    for (const std::string& name : plan.laterVirtualCopies) {
        kept.push_back(name + " (VirtualStore) → " + keptName(name));
    }
    return kept;
}

UndoPlan planWayBack(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded) {
    return Planner(files, folder, recorded).plan();
}

}  // namespace renovex
