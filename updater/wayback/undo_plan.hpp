#pragma once
// What the way back (Desfaz) has to do in an installation folder, read from
// the update's run record and the files there, and what stops it: a backup
// it needs that is missing or no longer the original the record describes.
#include <optional>
#include <string>
#include <vector>

#include "common/checksum.hpp"
#include "common/installation_folder.hpp"
#include "common/run_record.hpp"
#include "platform/files.hpp"

namespace renovex {

// A file whose backup takes its name again. The file the update put under
// that name (converted, shipped or the new program) first becomes name.novo,
// which goes only once the backup has the name, so no moment of the way
// back is without the original.
struct FileRestore {
    std::string name;    // "DadosCli.lpd"
    std::string backup;  // "DadosCli.ant"
    // The backup already took the name on an earlier run: only the new
    // file (name.novo) and the leftovers are left to remove.
    bool backupInPlace = false;
    std::vector<std::string> leftovers;  // the update's unfinished files ("DadosCli.x")
    FileFingerprint original;            // what the name must hold once the backup took it
    // The file under the name is not what the update wrote (the store used
    // the new version): it is kept under this name instead of being removed.
    std::optional<std::string> keepAs;
};

// A file the update made; one the store wrote into since is kept, not removed.
struct FileRemoval {
    std::string name;
    std::optional<std::string> keepAs;
    // A converted file the installation never had: going is coming back.
    bool absentBefore = false;
};

struct UndoPlan {
    std::vector<FileRestore> restores;    // in the order the update made the changes
    std::vector<FileRemoval> removals;    // files the update made, removed (or kept) when present
    // Files in the new layout the record gives no way back for: they stay
    // converted, and so does the memo store they point into.
    std::vector<std::string> stillConverted;
    std::vector<std::string> memoStoreKeptFor;  // the files it is kept for
    std::vector<OutsideValue> values;     // values outside the folder to put back
    bool startupEntry = false;            // the start-up entry the update made goes
    bool version = false;                 // the version value goes back
    std::vector<std::string> virtualFiles;  // brought in from the VirtualStore: both places go back
    // Copies the store's program wrote into the operator's VirtualStore
    // after the update, kept there as NAME.depois so they hide nothing
    // restored; and that VirtualStore.
    std::vector<std::string> laterVirtualCopies;
    std::string virtualStore;
    bool virtualVersion = false;          // the virtualized key's version goes back
    std::vector<std::string> problems;    // "DadosCli.ant: não foi encontrado"; not empty: nothing may change
};

// "DadosCli.lpd → DadosCli.lpd.depois", for each file the plan keeps.
std::vector<std::string> keptFiles(const UndoPlan& plan);

// Reads every backup the plan needs and compares it with the record; read
// failures count as problems. Files that are done (as the way back's own
// record lines say) are left out, so a second way back finishes the first.
UndoPlan planWayBack(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded);

}  // namespace renovex
