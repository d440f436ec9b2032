#include "wayback/folder_snapshot.hpp"

#include "common/file_names.hpp"
#include "common/update_files.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

namespace {

// The plan's walk over the record, reading instead of deciding, in the
// plan's order: no file is read whole that the plan would not read. Whether
// a name is there, and a data file's length, are looked at wherever the plan
// may ask: neither reads a byte of the file.
class SnapshotTaker {
public:
    SnapshotTaker(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded) {}

    FolderSnapshot take() {
        for (const ConvertedFile& file : kConvertedFiles) {
            const auto conversion = recorded_.conversions.find(file.name);
            const bool recordedConversion = conversion != recorded_.conversions.end();
            if (recordedConversion && convertedFromNothing(conversion->second)) {
                lookAtMade(file.name);
                lookAtMade(file.backup());
                continue;
            }
            if (recordedConversion && conversion->second.original &&
                !lookAtRestore(file.name, file.backup(), *conversion->second.original)) {
                return std::move(snapshot_);
            }
            lookAtLength(file.name);
        }
        for (const SetAsideFileName& file : kSetAsideFiles) {
            const auto setAside = recorded_.setAside.find(file.name);
            if (setAside == recorded_.setAside.end()) continue;
            if (!lookAtRestore(file.name, file.backup, setAside->second)) return std::move(snapshot_);
        }
        for (const std::string& name : recorded_.created) lookAtMade(name);
        for (const std::string& name : recorded_.foundAbsent) lookAtMade(name);
        return std::move(snapshot_);
    }

private:
    const RecordedWayBack& way() const { return recorded_.wayBack; }
    std::string path(const std::string& name) const { return folder_.file(name); }

    // The backup first: when it is the original and the file under the
    // name is kept already, that file (perhaps a running program that
    // cannot be read) is never read. False: the file under the name must
    // be read and cannot, which ends the plan.
    bool lookAtRestore(const std::string& name, const std::string& backup, const FileFingerprint& original) {
        if (way().restored.count(name) != 0) return true;
        const Looked<FileState>& atBackup = lookAtContent(backup);
        if (failureIn(atBackup) != nullptr) return true;
        const bool originalAtBackup = std::get<FileState>(atBackup) == original;
        const bool kept = way().kept.count(name) != 0;
        if (originalAtBackup && kept) return true;
        const Looked<FileState>& atName = lookAtContent(name);
        if (originalAtBackup && failureIn(atName) != nullptr) return false;
        // A file the store changed is kept under a name that must be free.
        if (originalAtBackup && std::get<FileState>(atName)) lookAtTaken(keptName(name));
        return true;
    }

    // A file the update made, unless an earlier way back removed or kept it.
    void lookAtMade(const std::string& name) {
        if (way().removed.count(name) != 0 || way().kept.count(name) != 0) return;
        if (failureIn(lookAtContent(name)) == nullptr) lookAtTaken(keptName(name));
    }

    const Looked<FileState>& lookAtContent(const std::string& name) {
        if (const auto found = snapshot_.contents.find(name); found != snapshot_.contents.end()) return found->second;
        return snapshot_.contents.emplace(name, lookWith<FileState>([&] { return fileStateOf(files_, path(name)); }))
            .first->second;
    }

    void lookAtLength(const std::string& name) {
        if (snapshot_.lengths.count(name) != 0) return;
        const std::string data = path(name);
        snapshot_.lengths.emplace(name, lookWith<std::optional<std::int64_t>>([&] {
                                      return fileExists(files_, data) ? std::optional(files_.fileLength(data))
                                                                      : std::nullopt;
                                  }));
    }

    void lookAtTaken(const std::string& kept) {
        if (snapshot_.taken.count(kept) != 0) return;
        snapshot_.taken.emplace(kept, lookWith<bool>([&] { return fileExists(files_, path(kept)); }));
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const RecordedUpdate& recorded_;
    FolderSnapshot snapshot_;
};

}  // namespace

FolderSnapshot takeFolderSnapshot(platform::FileSystem& files, const InstallationFolder& folder,
                                  const RecordedUpdate& recorded) {
    return SnapshotTaker(files, folder, recorded).take();
}

}  // namespace renovex
