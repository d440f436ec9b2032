/*
 * Keeps two tables of names for each folder, current and durable, and the durable bytes of each
 * file identity, beside the real files. Opens, renames, deletes and copies change the current
 * table, a folder sync copies it over the durable one, and flushes refresh the bytes. The cut then
 * rewrites the real folders from the durable side. Several of these calls read the real file or
 * its folder, so they have to come after the real operation has been done.
 */
#include "power_cut.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <stdexcept>

#include "scripted_state.hpp"

namespace testsupport {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Names are found ignoring case, as the program finds them.
std::string folded(const std::filesystem::path& path) { return inUseKey(utf8FromPath(path)); }

// The entry's name as it stands on the disk (the program may spell it in
// another case); the given name when there is none.
std::filesystem::path onDiskName(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code, a folder that cannot be listed gives an empty range instead of an
    // exception, and the given name is returned.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (folded(entry.path().filename()) == folded(file.filename())) return entry.path().filename();
    }
    return file.filename();
}

Bytes contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An unreadable file ends the test here; counted as empty, it would pass for lost data.
    if (!in) throw std::runtime_error("power cut: cannot read " + utf8FromPath(file));
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeContents(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("power cut: cannot write " + utf8FromPath(file));
}

}  // namespace

PowerCutModel::PowerCutModel(std::filesystem::path root, UnsyncedData unsynced)
    : root_(std::move(root)), unsynced_(unsynced) {
    // The "x" is only a placeholder: folderOf looks at the parent path, so this registers the root
    // itself, even when it is empty.
    folderOf(root_ / "x");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        if (entry.is_directory()) folderOf(entry.path() / "x");
        if (!entry.is_regular_file()) continue;
        Folder& folder = folderOf(entry.path());
        const FileId id = nextId_++;
        const Entry made{id, entry.path().filename()};
        folder.current[folded(made.name)] = made;
        folder.durable[folded(made.name)] = made;
        durableData_[id] = contentsOf(entry.path());
    }
}

PowerCutModel::Folder& PowerCutModel::folderOf(const std::filesystem::path& file) {
    const std::filesystem::path parent = file.parent_path();
    auto found = folders_.find(folded(parent));
    // A folder first met after construction starts with both tables empty, so none of its names is
    // durable until it is synced.
    if (found == folders_.end()) found = folders_.emplace(folded(parent), Folder{parent, {}, {}}).first;
    return found->second;
}

PowerCutModel::FileId PowerCutModel::opened(const std::filesystem::path& file) {
    Folder& folder = folderOf(file);
    const std::string key = folded(file.filename());
    const auto found = folder.current.find(key);
    // A known name keeps its identity and its durable bytes, so opening a file and changing it
    // does not lose the old contents before the next flush.
    if (found != folder.current.end()) return found->second.id;
    const FileId id = nextId_++;
    folder.current[key] = Entry{id, onDiskName(file)};
    durableData_[id] = {};  // a new file's data reaches the disk only with a flush
    return id;
}

void PowerCutModel::flushed(FileId file) {
    // The file may have been renamed since it was opened, so its path is looked up by identity at
    // each flush.
    const std::optional<std::filesystem::path> path = currentPathOf(file);
    if (!path) throw std::logic_error("power cut: a flushed file that has no name");
    durableData_[file] = contentsOf(*path);
}

void PowerCutModel::removed(const std::filesystem::path& file) {
    folderOf(file).current.erase(folded(file.filename()));
}

void PowerCutModel::renamed(const std::filesystem::path& from, const std::filesystem::path& to) {
    Folder& source = folderOf(from);
    const auto found = source.current.find(folded(from.filename()));
    if (found == source.current.end()) {
        throw std::logic_error("power cut: renamed a file it never saw: " + utf8FromPath(from));
    }
    const FileId id = found->second.id;
    // The old entry goes before the new one is made: a rename that changes only the case has one
    // folded key for both names, and erasing last would drop the new entry.
    source.current.erase(found);
    // The identity moves with the file, and its durable data with it. The durable tables stay as
    // they were, so a cut before the folder sync brings back the old names.
    folderOf(to).current[folded(to.filename())] = Entry{id, onDiskName(to)};
}

void PowerCutModel::copied(const std::filesystem::path& to) {
    const FileId id = nextId_++;
    // A copy over an existing name gets a new identity, so the durable entry still leads to the
    // replaced file's bytes until the folder is synced.
    folderOf(to).current[folded(to.filename())] = Entry{id, onDiskName(to)};
    durableData_[id] = contentsOf(to);
}

void PowerCutModel::truncated(const std::filesystem::path& file) { flushed(opened(file)); }

void PowerCutModel::folderSynced(const std::filesystem::path& folder) {
    Folder& synced = folderOf(folder / "x");
    synced.durable = synced.current;
}

void PowerCutModel::written(const std::filesystem::path& file) {
    durableData_[opened(file)] = contentsOf(file);
}

Bytes PowerCutModel::afterTheCut(FileId id, const std::optional<std::filesystem::path>& host) const {
    const Bytes& durable = durableData_.at(id);
    // A file with no current name, deleted or replaced since, has no newer bytes to mix in, so
    // even a torn cut leaves its durable data.
    if (unsynced_ == UnsyncedData::Lost || !host) return durable;
    // Torn: the unsynced change reached the disk up to half its span.
    const Bytes now = contentsOf(*host);
    const auto differs = std::mismatch(durable.begin(), durable.end(), now.begin(), now.end());
    const std::size_t first = static_cast<std::size_t>(differs.first - durable.begin());
    const std::size_t end = std::max(durable.size(), now.size());
    // With 10 durable bytes, 10 current ones and the first difference at 2, the tear is at 2 + (10
    // - 2) / 2 = 6: six current bytes, then the last four durable ones.
    const std::size_t tear = first + (end - first) / 2;
    Bytes torn(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(std::min(tear, now.size())));
    if (durable.size() > torn.size()) torn.insert(torn.end(), durable.begin() + static_cast<std::ptrdiff_t>(torn.size()), durable.end());
    return torn;
}

std::optional<std::filesystem::path> PowerCutModel::currentPathOf(FileId id) const {
    for (const auto& [key, folder] : folders_) {
        for (const auto& [name, entry] : folder.current) {
            if (entry.id == id) return folder.path / entry.name;
        }
    }
    return std::nullopt;
}

void PowerCutModel::cut() {
    // Read everything first: the data of a durable name may live on under
    // another name now, in any folder.
    std::map<std::pair<std::string, std::string>, Bytes> contents;
    for (const auto& [folderKey, folder] : folders_) {
        for (const auto& [key, entry] : folder.durable) {
            const std::optional<std::filesystem::path> now = currentPathOf(entry.id);
            contents[{folderKey, key}] = afterTheCut(entry.id, now);
        }
    }
    for (auto& [folderKey, folder] : folders_) {
        std::error_code error;
        // Collected first and removed afterwards, so that the folder does not change while it is
        // being iterated.
        std::vector<std::filesystem::path> strays;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path, error)) {
            if (entry.is_regular_file() && folder.durable.count(folded(entry.path().filename())) == 0) {
                strays.push_back(entry.path());
            }
        }
        for (const auto& stray : strays) std::filesystem::remove(stray);
        for (const auto& [key, entry] : folder.durable) {
            const std::filesystem::path spelled = folder.path / onDiskName(folder.path / entry.name);
            // The file may stand under another spelling of the name. Without the removal a host
            // that ignores case would keep that spelling, and one that minds it would end up with
            // both files.
            if (spelled.filename() != entry.name) std::filesystem::remove(spelled);
            const Bytes& bytes = contents.at({folderKey, key});
            writeContents(folder.path / entry.name, bytes);
            // What the cut left is the new durable state, from which a second cut starts.
            durableData_[entry.id] = bytes;
        }
        folder.current = folder.durable;
    }
}

}  // namespace testsupport
