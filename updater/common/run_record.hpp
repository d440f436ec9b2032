#pragma once
// The run record, Renovex.log in the installation folder: one line per
// event, appended and put on the disk as it happens. It is the log a
// technician reads, and what a later run reads to finish an interrupted
// update exactly as an uninterrupted one would have. A crash can leave at
// most a torn last line, which is ignored.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/checksum.hpp"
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
};

// The record's text as a later run reads it.
RecordedUpdate parseRunRecord(std::string_view text);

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
