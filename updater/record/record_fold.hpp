#pragma once
// What the record's events add up to: one fold, over every run of the
// update and of its way back, of what a later run (or Desfaz) needs to know.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/checksum.hpp"
#include "record/record_events.hpp"

namespace renovex {

// What the record says of one conversion.
struct RecordedConversion {
    std::optional<FileFingerprint> original;    // as first recorded before it moved (its start, or its end)
    std::optional<record::Passe> lastStart;     // the latest start
    std::optional<record::Convertido> converted;  // since the latest start
    std::vector<FileFingerprint> made;            // every converted file it recorded, over all runs
    // The installation had no such file: the first start found nothing
    // under the name and converted it as the empty file the open made.
    bool absentBefore = false;

    bool madeThis(const std::optional<FileFingerprint>& state) const {
        for (const FileFingerprint& fingerprint : made) {
            if (state == fingerprint) return true;
        }
        return false;
    }
};

// A value a part sets outside the folder: the part, the value's name.
struct OutsideValue {
    std::string part;
    std::string name;
    friend auto operator<=>(const OutsideValue&, const OutsideValue&) = default;
};

// What the way back (Desfaz) has recorded of its own work.
struct RecordedWayBack {
    bool started = false;
    bool completed = false;
    std::set<std::string> restoring;  // a backup about to take its name again
    std::set<std::string> restored;   // the original is back under its name
    std::set<std::string> removed;    // files the update made, gone again
    std::map<std::string, std::string> kept;  // name -> the name it is kept under (changed after the update)
    // What is as it was again outside the folder.
    std::set<OutsideValue> valuesPutBack;
    bool startupEntryRemoved = false;
    bool versionPutBack = false;
    bool virtualVersionPutBack = false;
    std::set<std::string> virtualFilesPutBack;  // both places as they were
};

// A file brought in from the operator's VirtualStore, as first recorded.
struct RecordedVirtualFile {
    FileFingerprint live;
    std::optional<FileFingerprint> folderCopy;  // the folder's own file; nothing: none
};

// What the record says of this update, over every run of it.
struct RecordedUpdate {
    bool present = false;       // a run began
    int runs = 0;               // runs begun
    bool lastRunEnded = false;  // the last run wrote its end
    bool completed = false;     // a run ended with every part done
    int rejectedLines = 0;      // lines left out as damaged or foreign
    std::optional<int> damagedLine;  // the first line left out that no crash explains
    std::string firstFolder;         // the folder as the first run named it
    std::set<std::string> partsBegun;
    std::set<std::string> partsDone;
    std::map<std::string, RecordedConversion> conversions;
    std::string lastPassStarted;
    std::map<std::string, FileFingerprint> setAside;  // name -> its original's fingerprint
    std::set<std::string> foundAbsent;                // set-aside names not there at the first look
    std::set<std::string> created;                    // new data files this update made
    std::map<std::string, FileFingerprint> foundInTheWay;  // old backups the first run found
    std::map<std::string, FileFingerprint> written;        // the program and shipped files as the update left them
    // The version, the values outside the folder and the start-up entry as
    // the first run found them.
    std::optional<std::string> previousVersion;
    std::map<OutsideValue, std::optional<std::string>> previousValues;
    std::optional<bool> startupEntryBefore;
    RecordedWayBack wayBack;
    // The operator's VirtualStore and the files brought in from it (the
    // first record of each holds), the account the per-user parts went to
    // when it was not the running one, and the virtualized key's version
    // before the update (set only when there was such a key).
    std::optional<record::VirtualStore> virtualStore;
    std::map<std::string, RecordedVirtualFile> virtualFiles;
    // Copies in the VirtualStore the store's program did not see (stale),
    // set aside at the end: name -> the copy's fingerprint.
    std::map<std::string, FileFingerprint> staleVirtualFiles;
    std::optional<record::Operador> operatorAccount;
    std::optional<std::optional<std::string>> previousVirtualVersion;

    bool done(const PartKey& part) const { return partsDone.count(part.name()) != 0; }
    bool begun(const PartKey& part) const { return partsBegun.count(part.name()) != 0; }
    // Copies in the operator's VirtualStore were recorded, live or stale:
    // the parts that bring them in and set them aside belong to the update.
    bool hasVirtualCopies() const { return !virtualFiles.empty() || !staleVirtualFiles.empty(); }
    // The update's copy under that name in the VirtualStore, stale or live;
    // nothing when the update recorded none.
    std::optional<FileFingerprint> virtualCopyOf(const std::string& name) const;
};

// The events folded into what a later run needs to know.
RecordedUpdate foldEvents(const std::vector<record::Event>& events);

// Adds the events to what the record says, in order.
void addEvents(RecordedUpdate& update, const std::vector<record::Event>& events);

}  // namespace renovex
