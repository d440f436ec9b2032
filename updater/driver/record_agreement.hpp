#pragma once
// Whether the run record can be followed in this folder, checked before any
// change by Renovex and Desfaz alike: a damaged line, a record that is not
// this folder's, or a record and files that disagree stop the run with a box
// that names the line or the file. Nothing is decided from a missing line.
#include <optional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "record/record_events.hpp"
#include "record/run_record.hpp"
#include "platform/files.hpp"

namespace renovex {

// Why a record cannot be followed: the box's text, and the file or line it names.
struct RecordRefusal {
    std::string names;
    std::string text;
};

// A line no crash explains is damage, wherever it is. `program`: "Renovex" or "Desfaz".
std::optional<RecordRefusal> damagedRecord(const RecordedUpdate& recorded, const std::string& recordPath,
                                           const std::string& program);

// The record names the store's data files by their fingerprints: when it
// names some and none of them is in this folder (under a file's name, its
// backup or its unfinished copy), it is another folder's. Empty files, the
// program and the shipped files prove nothing: they are alike in every store.
std::optional<RecordRefusal> foreignRecord(platform::FileSystem& files, const InstallationFolder& folder,
                                           const RecordedUpdate& recorded, const std::string& recordPath,
                                           const std::string& program);

// What the update would do to each file, checked against the files before
// the run changes anything: a file in the new layout the record does not
// show this update made, a backup in the way the record does not account
// for, a recorded original that no file holds. Read failures escape.
std::optional<RecordRefusal> disagreementBeforeUpdate(platform::FileSystem& files, const InstallationFolder& folder,
                                                      const RecordedUpdate& recorded);

// The old backups a first run finds in the way, for the record before any change.
std::vector<record::Event> oldBackupsFound(platform::FileSystem& files, const InstallationFolder& folder);

// The box texts, shared so that both programs say the same.
std::string damagedRecordText(const std::string& recordPath, int line, const std::string& program);

}  // namespace renovex
