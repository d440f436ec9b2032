#pragma once
// File operations as values, for plans made without touching the disk:
// renames, removals, folder syncs and checks in the installation folder or
// the operator's VirtualStore, and the one interpreter that carries out a
// list of them. Failures escape; the caller's error box decides what
// follows.
#include <string>
#include <variant>
#include <vector>

#include "common/checksum.hpp"
#include "common/installation_folder.hpp"
#include "platform/files.hpp"

namespace renovex {

// Where an operation's names are: the installation folder, or the
// operator's VirtualStore the plan names.
enum class Where { Folder, VirtualStore };

struct RenameIfPresent {
    std::string from;
    std::string to;
    Where where = Where::Folder;
    friend bool operator==(const RenameIfPresent&, const RenameIfPresent&) = default;
};
struct Rename {
    std::string from;
    std::string to;
    Where where = Where::Folder;
    friend bool operator==(const Rename&, const Rename&) = default;
};
struct Remove {
    std::string name;
    friend bool operator==(const Remove&, const Remove&) = default;
};
struct RemoveIfPresent {
    std::string name;
    Where where = Where::Folder;
    friend bool operator==(const RemoveIfPresent&, const RemoveIfPresent&) = default;
};
// Puts the group's renames and removals there on the disk.
struct SyncFolder {
    Where where = Where::Folder;
    friend bool operator==(const SyncFolder&, const SyncFolder&) = default;
};
// The same, only when an operation before it in the group changed that folder.
struct SyncFolderIfChanged {
    Where where = Where::Folder;
    friend bool operator==(const SyncFolderIfChanged&, const SyncFolderIfChanged&) = default;
};
// The name holds the original again; when it does not, the change ends
// there, told apart from a failure.
struct VerifyOriginal {
    std::string name;
    FileFingerprint original;
    friend bool operator==(const VerifyOriginal&, const VerifyOriginal&) = default;
};
// A copy the update set aside takes its name again, when the name is free
// and the set-aside file is still that copy.
struct TakeNameBackIfSetAside {
    std::string name;
    std::string setAside;
    FileFingerprint copy;
    Where where = Where::Folder;
    friend bool operator==(const TakeNameBackIfSetAside&, const TakeNameBackIfSetAside&) = default;
};
// The name holds the copy; when it does not, a failure (file not found)
// for the error box: nothing after it may run.
struct RequireCopy {
    std::string name;
    FileFingerprint copy;
    Where where = Where::Folder;
    friend bool operator==(const RequireCopy&, const RequireCopy&) = default;
};
// When the backup is there, it takes the name, the file under the name
// going first.
struct ReplaceWithBackupIfPresent {
    std::string backup;
    std::string name;
    friend bool operator==(const ReplaceWithBackupIfPresent&, const ReplaceWithBackupIfPresent&) = default;
};
// The VirtualStore's copy comes into the folder: opened once, never
// through a link, and copied from that very handle beside the name
// (temporary), checked whole, and only then given the name.
struct CopyInChecked {
    std::string from;  // in the VirtualStore
    std::string temporary;
    std::string name;
    FileFingerprint copy;
    friend bool operator==(const CopyInChecked&, const CopyInChecked&) = default;
};
using FileOperation = std::variant<RenameIfPresent, Rename, Remove, RemoveIfPresent, SyncFolder, SyncFolderIfChanged,
                                   VerifyOriginal, TakeNameBackIfSetAside, RequireCopy, ReplaceWithBackupIfPresent,
                                   CopyInChecked>;

// What one run of a list found; a list run again finds it anew.
struct OperationFindings {
    bool fileThere = false;       // an operation on a file that may be absent found it
    bool notTheOriginal = false;  // a VerifyOriginal did not find the original
};

// virtualStore: where the VirtualStore's operations are (empty: a list
// with one is a fault of the program).
OperationFindings runFileOperations(platform::FileSystem& files, const InstallationFolder& folder,
                                    const std::string& virtualStore, const std::vector<FileOperation>& operations);

}  // namespace renovex
