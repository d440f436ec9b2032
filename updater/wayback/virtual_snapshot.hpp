#pragma once
// What the way back (Desfaz) finds of the update's VirtualStore work, looked
// at before it plans: whether the recorded VirtualStore is still the
// operator's, and under each name the plan may meet there and in the
// folder, what is there or the failure met reading it. A failure is kept,
// not raised: whether it matters is the plan's to decide.
#include <map>
#include <string>

#include "common/installation_folder.hpp"
#include "common/resume_plan.hpp"
#include "platform/platform.hpp"
#include "record/run_record.hpp"
#include "wayback/folder_snapshot.hpp"

namespace renovex {

struct VirtualStoreSnapshot {
    // False: the recorded VirtualStore belongs to another account, and
    // nothing else was looked at.
    bool operatorsStore = true;
    // In the recorded VirtualStore: absent, or the file's length and CRC-32.
    std::map<std::string, Looked<FileState>> store;
    // Names there a later copy would be kept under (NAME.depois): whether one is there.
    std::map<std::string, Looked<bool>> storeTaken;
    // In the installation folder: the folder's own copies and their backups.
    std::map<std::string, Looked<FileState>> folder;
};

// Looks at what the record leads the plan to. A file under its name whose
// check does not need it is not read whole. The account's VirtualStore is
// worked out from the system; a failure doing so escapes.
VirtualStoreSnapshot takeVirtualStoreSnapshot(platform::Platform& platform, const InstallationFolder& folder,
                                              const RecordedUpdate& recorded);

}  // namespace renovex
