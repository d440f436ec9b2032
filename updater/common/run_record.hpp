#pragma once
// The run record, Renovex.log in the installation folder: one line per
// event, appended and put on the disk as it happens. It is the log a
// technician reads, and what a later run reads to finish an interrupted
// update exactly as an uninterrupted one would have. A crash can leave at
// most a torn last line, which is ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/checksum.hpp"
#include "common/guard.hpp"
#include "platform/platform.hpp"

namespace renovex {

constexpr const char* kRunRecordName = "\\Renovex.log";

// What a conversion recorded as it began: its original, and the memo
// store's lengths before it added anything.
struct PassStart {
    FileFingerprint original;
    std::int64_t memoTexts = 0;
    std::int64_t memoIndex = 0;
};

// A file the program replacement turned into its backup: the backup's name
// and the original's length and checksum, taken just before the rename.
struct SetAsideFile {
    std::string backup;
    std::optional<FileFingerprint> original;  // nothing: a record without it
    bool renamed = false;  // "guardado": the rename happened, not only its intent
};

// What the way back (Desfaz) has recorded of its own work.
struct RecordedWayBack {
    bool started = false;
    bool completed = false;
    std::set<std::string> restoring;  // a backup about to take its name again
    std::set<std::string> restored;   // the original is back under its name
    std::set<std::string> removed;    // files the update made, gone again
    std::set<std::string> settled;    // options, start-up entry, version: as they were
};

// What the record says of this update, over every run of it.
struct RecordedUpdate {
    bool present = false;       // a run began
    int runs = 0;               // runs begun, this one included once it has begun
    bool lastRunEnded = false;  // the last run wrote its end
    bool completed = false;     // a run ended with every part done
    std::set<std::string> partsDone;
    std::map<std::string, PassStart> passStarts;  // the latest start of each conversion
    std::string lastPassStarted;
    std::set<std::string> converted;   // converted file and memos on the disk; renames may be pending
    std::set<std::string> movedAside;  // files this update turned into their backups, or found absent
    std::string previousVersion;       // as the first run found it
    std::string previousVersionRead;   // "sim" when the first run could read one
    std::set<std::string> partsBegun;
    std::set<std::string> created;              // files this update made because they were absent
    std::map<std::string, SetAsideFile> setAside;  // by the name the file had
    std::set<std::string> foundAbsent;           // names the program replacement found free
    // The options before the update changed them (nothing: there was none),
    // as the first run that reached them read them.
    std::map<std::string, std::optional<std::string>> previousOptions;
    std::optional<bool> startupEntryBefore;  // whether the start-up entry was there before
    RecordedWayBack wayBack;
};

// The record's text as a later run reads it.
RecordedUpdate parseRunRecord(std::string_view text);

// "DD/MM/AAAA", as lines give the day of a run.
std::string recordDate(const platform::CalendarDate& date);

// "tamanho=N crc32=hhhhhhhh": a file's length and checksum as lines give them.
std::string recordFingerprint(const FileFingerprint& fingerprint);

// A value for a line of the record: quoted, with quotes and line ends
// replaced, so that one event stays one line.
std::string recordValue(std::string_view text);

class RunRecord {
public:
    RunRecord(platform::Platform& platform, std::string installationFolder);

    // Reads the record on the disk; nothing recorded when there is none.
    const RecordedUpdate& read();
    const RecordedUpdate& recorded() const { return recorded_; }
    bool exists();
    std::string path() const { return folder_ + kRunRecordName; }

    // Appends the line and puts it on the disk before returning. A failure
    // meets the error dialog; Ignore or Abort go on without the line.
    void write(const std::string& line);
    // The same, telling the caller how the error dialog ended: only Done
    // means the line is on the disk.
    StepResult tryWrite(const std::string& line);
    // Several lines put on the disk together, as one write.
    void writeLines(const std::vector<std::string>& lines);

    bool done(const std::string& part) const { return recorded_.partsDone.count(part) != 0; }
    void partDone(const std::string& part) { write("feito " + part); }

private:
    void append(const std::string& line);

    platform::Platform& platform_;
    std::string folder_;
    RecordedUpdate recorded_;
    bool writing_ = false;
};

}  // namespace renovex
