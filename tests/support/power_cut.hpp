#pragma once
// What a power cut leaves of the files below a folder: only what was made
// durable. A file's data is durable as of its last flush (or a copy or a
// truncation, which the platform syncs itself); a folder's entries (names
// created, renamed, deleted) as of its last syncFolder. Everything else is
// lost at the cut, or torn: the first half of the unsynced change reached
// the disk and the rest did not. The model of the fault-injection file
// systems of the embedded databases, kept beside the real files.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

enum class UnsyncedData { Lost, Torn };

class PowerCutModel {
public:
    using FileId = std::uint64_t;

    // Everything below root is taken as durable as it stands.
    PowerCutModel(std::filesystem::path root, UnsyncedData unsynced);

    // The program opened or created the file (host path): its identity,
    // a new one with no durable data when the name was not there.
    FileId opened(const std::filesystem::path& file);
    // Its data as it stands now is durable.
    void flushed(FileId file);
    void removed(const std::filesystem::path& file);
    void renamed(const std::filesystem::path& from, const std::filesystem::path& to);
    // The platform syncs a copy's data and a truncation itself; the name a
    // copy makes is new (written beside and renamed over), not yet durable.
    void copied(const std::filesystem::path& to);
    void truncated(const std::filesystem::path& file);
    void folderSynced(const std::filesystem::path& folder);
    // Written whole by another program (the expansion): its data is
    // durable, its name, when new, only with the folder's next sync.
    void written(const std::filesystem::path& file);

    // The cut: every folder below root is made what the durable state says.
    // No file may be open.
    void cut();

private:
    struct Entry {
        FileId id;
        std::filesystem::path name;  // as on the disk
    };
    using Entries = std::map<std::string, Entry>;  // by folded name

    struct Folder {
        std::filesystem::path path;
        Entries current;
        Entries durable;
    };

    Folder& folderOf(const std::filesystem::path& file);
    std::optional<std::filesystem::path> currentPathOf(FileId id) const;
    std::vector<std::uint8_t> afterTheCut(FileId id, const std::optional<std::filesystem::path>& host) const;

    std::filesystem::path root_;
    UnsyncedData unsynced_;
    FileId nextId_ = 1;
    std::map<std::string, Folder> folders_;                 // by folded host path
    std::map<FileId, std::vector<std::uint8_t>> durableData_;
};

}  // namespace testsupport
