#include "wayback/undo_plan.hpp"

#include <functional>
#include <set>
#include <stdexcept>

#include "common/checksum.hpp"
#include "common/data_layout.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"

namespace renovex {

namespace {

class Planner {
public:
    Planner(const FolderSnapshot& folder, const RecordedUpdate& recorded) : folder_(folder), recorded_(recorded) {}

    // Stops at the first file that must be read and could not be.
    WayBackPlan plan() {
        for (const ConvertedFile& file : kConvertedFiles) {
            const auto conversion = recorded_.conversions.find(file.name);
            const std::size_t restores = plan_.restores.size();
            if (conversion != recorded_.conversions.end() && convertedFromNothing(conversion->second)) {
                planAbsentAgain(file, conversion->second);
                if (retry_) return *retry_;
                continue;
            }
            // Never converted whole: nothing moved, only its unfinished file goes.
            if (conversion != recorded_.conversions.end() && !conversion->second.original) remove(file.temporary());
            if (conversion != recorded_.conversions.end() && conversion->second.original) {
                planRestore(file.name, file.backup(), *conversion->second.original, {file.temporary()},
                            [&](const FileState& state) { return conversion->second.madeThis(state); });
                if (retry_) return *retry_;
            }
            // Whatever the record says or leaves out, a file left in the new layout is no way back.
            if (plan_.restores.size() == restores) checkNotConverted(file);
        }
        for (const SetAsideFileName& file : kSetAsideFiles) {
            const auto setAside = recorded_.setAside.find(file.name);
            if (setAside == recorded_.setAside.end()) continue;
            planRestore(file.name, file.backup, setAside->second, {},
                        [&](const FileState& state) { return wroteThis(file.name, state); });
            if (retry_) return *retry_;
        }
        // A file the update made holds nothing, or what the update recorded it wrote.
        for (const std::string& name : recorded_.created) {
            removeMade(name, [&](const FileState& state) {
                if (state->length == 0 || wroteThis(name, state)) return true;
                // Cut short after the date stamp and before its line: at most the stamp's own record.
                return !recorded_.done(part::kCashDate) && isPositionFile(name) &&
                       state->length <= static_cast<std::int64_t>(kCashDateRecordLength);
            });
            if (retry_) return *retry_;
        }
        for (const std::string& name : recorded_.foundAbsent) {
            removeMade(name, [&](const FileState& state) { return wroteThis(name, state); });
            if (retry_) return *retry_;
        }
        if (recorded_.begun(part::kProgram)) remove(kCompressedProgramName);
        for (const OutsideValues* values : kOutsideValues) {
            for (const char* name : values->names) {
                const OutsideValue value{values->part->name, name};
                if (recorded_.previousValues.count(value) != 0 && way().valuesPutBack.count(value) == 0) {
                    plan_.values.push_back(value);
                }
            }
        }
        plan_.startupEntry = recorded_.startupEntryBefore == false && !way().startupEntryRemoved;
        plan_.version = recorded_.begun(part::kVersion) && !way().versionPutBack;
        planMemoStore();
        if (retry_) return *retry_;
        markLinesOnRecord();
        return std::move(plan_);
    }

private:
    const RecordedWayBack& way() const { return recorded_.wayBack; }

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

    void unreadable(const std::string& name, const ReadFailure& failure) {
        plan_.problems.push_back({name, UndoProblemKind::Unreadable, failure.description});
    }

    // A name to keep a file under must be free, or this way back's own.
    std::optional<std::string> keepName(const std::string& name) {
        const std::string kept = keptName(name);
        if (way().kept.count(name) == 0) {
            const Looked<bool>& taken = lookedUp(folder_.taken, kept);
            if (const ReadFailure* failure = failureIn(taken)) {
                if (!retry_) retry_ = PlanRetry{PlanRetry::Reason::KeptNameUnknown, kept, *failure};
            } else if (std::get<bool>(taken)) {
                plan_.problems.push_back({kept, UndoProblemKind::KeptNameTaken, {}});
            }
        }
        return kept;
    }

    void checkNotConverted(const ConvertedFile& file) {
        const ConvertedFile* layout = convertedFileNamed(file.name);
        if (layout == nullptr) return;
        const Looked<std::optional<std::int64_t>>& length = lookedUp(folder_.lengths, file.name);
        if (const ReadFailure* failure = failureIn(length)) {
            unreadable(file.name, *failure);
            return;
        }
        const std::optional<std::int64_t>& found = std::get<std::optional<std::int64_t>>(length);
        if (!found || layoutOf(*layout, *found) != DataLayout::New) return;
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
        const Looked<FileState>& backupLooked = lookedUp(folder_.contents, backup);
        if (const ReadFailure* failure = failureIn(backupLooked)) {
            unreadable(backup, *failure);
            return;
        }
        const FileState atBackup = std::get<FileState>(backupLooked);
        if (atBackup != original) {
            const Looked<FileState>& nameLooked = lookedUp(folder_.contents, name);
            if (const ReadFailure* failure = failureIn(nameLooked)) {
                unreadable(name, *failure);
                return;
            }
            atName = std::get<FileState>(nameLooked);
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
                // the operator is asked to close it, and planning again goes on.
                const Looked<FileState>& nameLooked = lookedUp(folder_.contents, name);
                if (const ReadFailure* failure = failureIn(nameLooked)) {
                    retry_ = PlanRetry{PlanRetry::Reason::NameUnreadable, name, *failure};
                    return;
                }
                atName = std::get<FileState>(nameLooked);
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
        const bool found = named ? atName.has_value() : atBackup.has_value();
        plan_.problems.push_back({where, found ? UndoProblemKind::Damaged : UndoProblemKind::Missing, {}});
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
        const Looked<FileState>& stateLooked = lookedUp(folder_.contents, name);
        if (const ReadFailure* failure = failureIn(stateLooked)) {
            unreadable(name, *failure);
            return;
        }
        const FileState& state = std::get<FileState>(stateLooked);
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

    // Which of its lines the record holds when the way back comes to a
    // change: an earlier run's, or those of a change before it (the
    // restores come first, then the removals, each in the plan's order).
    void markLinesOnRecord() {
        std::set<std::string> restoring = way().restoring;
        std::set<std::string> kept;
        for (const auto& [name, as] : way().kept) kept.insert(name);
        for (FileRestore& restore : plan_.restores) {
            restore.restoringOnRecord = restoring.count(restore.name) != 0;
            restore.keptOnRecord = kept.count(restore.name) != 0;
            if (restore.backupInPlace) continue;
            restoring.insert(restore.name);
            if (restore.keepAs) kept.insert(restore.name);
        }
        for (FileRemoval& removal : plan_.removals) {
            removal.keptOnRecord = kept.count(removal.name) != 0;
            if (removal.keepAs) kept.insert(removal.name);
        }
    }

    static constexpr const char* kMemoTexts = kMemoTextsName;
    static constexpr const char* kMemoIndex = kMemoIndexName;

    const FolderSnapshot& folder_;
    const RecordedUpdate& recorded_;
    UndoPlan plan_;
    std::optional<PlanRetry> retry_;  // the first file that must be read and could not be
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

WayBackPlan planWayBack(const FolderSnapshot& folder, const RecordedUpdate& recorded) {
    return Planner(folder, recorded).plan();
}

bool convertedFromNothing(const RecordedConversion& conversion) {
    return conversion.absentBefore && (!conversion.original || conversion.original->length == 0);
}

}  // namespace renovex
