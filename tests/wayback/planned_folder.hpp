#pragma once
// An installation folder as the way back's plan sees it, described once and
// given two ways: as a complete snapshot made here (every name the update
// knows, absent unless described), and as real files on the scripted
// platform for the way back's own look.
#include <map>
#include <set>
#include <string>

#include "common/checksum.hpp"
#include "common/installation_folder.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"
#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"
#include "wayback/folder_snapshot.hpp"

namespace waybacktest {

using testsupport::Bytes;

inline const std::string kPlannedFolder = "C:\\Loja";
inline const renovex::InstallationFolder kPlannedInstallation{kPlannedFolder};

// What reading a file that cannot be read meets here.
inline platform::Failure unreadableFailure() {
    return platform::Failure(platform::ErrorNumber::PermissionDenied);
}

inline renovex::FileFingerprint fingerprintOf(const Bytes& bytes) {
    renovex::Crc32 crc;
    crc.add(bytes);
    return {static_cast<std::int64_t>(bytes.size()), crc.value()};
}

struct Folder {
    std::map<std::string, Bytes> files;
    std::set<std::string> unreadable = {};  // there, but they cannot be opened (a running program)
    std::set<std::string> unlisted = {};    // whether anything is there cannot be told
};

// Every name the update knows, and every name the folder holds.
inline std::set<std::string> namesOf(const Folder& folder) {
    std::set<std::string> names;
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        names.insert({file.name, file.backup(), file.temporary()});
    }
    for (const renovex::SetAsideFileName& file : renovex::kSetAsideFiles) names.insert({file.name, file.backup});
    for (const char* name : renovex::kNewDataFiles) names.insert(name);
    for (const auto& [name, bytes] : folder.files) names.insert(name);
    return names;
}

inline renovex::FolderSnapshot completeSnapshotOf(const Folder& folder) {
    const platform::Failure failure = unreadableFailure();
    const renovex::ReadFailure readFailure{failure.number(), failure.description()};
    renovex::FolderSnapshot snapshot;
    for (const std::string& name : namesOf(folder)) {
        const auto found = folder.files.find(name);
        const bool there = found != folder.files.end();
        snapshot.contents[name] = folder.unreadable.count(name) != 0 ? renovex::Looked<renovex::FileState>(readFailure)
                                  : there ? renovex::FileState(fingerprintOf(found->second))
                                          : renovex::FileState();
        snapshot.lengths[name] =
            there ? std::optional(static_cast<std::int64_t>(found->second.size())) : std::nullopt;
        const std::string kept = renovex::keptName(name);
        snapshot.taken[kept] = folder.unlisted.count(kept) != 0 ? renovex::Looked<bool>(readFailure)
                                                               : renovex::Looked<bool>(folder.files.count(kept) != 0);
    }
    return snapshot;
}

inline void placeOn(testsupport::ScriptedPlatform& scripted, const Folder& folder) {
    scripted.makeFolder(kPlannedFolder);
    for (const auto& [name, bytes] : folder.files) scripted.writeFile(kPlannedFolder + "\\" + name, bytes);
    for (const std::string& name : folder.unreadable) {
        scripted.failOn("openForReading", kPlannedFolder + "\\" + name, 1, true, unreadableFailure());
    }
    for (const std::string& name : folder.unlisted) {
        scripted.failOn("list", kPlannedFolder + "\\" + name, 1, true, unreadableFailure());
    }
}

}  // namespace waybacktest
