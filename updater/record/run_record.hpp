#pragma once
// The run record, Renovex.log in the installation folder: the events of an
// update (record/record_events.hpp), appended and put on the disk before the
// change each one announces. It is the log a technician reads, and what a
// later run (or the way back) reads to finish an interrupted update exactly
// as an uninterrupted one would have. A line that cannot be written stops the
// change it announces: the operator may retry, or stop the program there.
// The file itself is record/record_file.hpp, the lines
// record/record_events.hpp, what they add up to record/record_fold.hpp.
#include <functional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "record/record_events.hpp"
#include "record/record_file.hpp"
#include "record/record_fold.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Raised when the operator stops the program at a record line that could not
// be written: not a platform failure, so no guard takes it for one; it
// leaves every procedure, whose files close as it goes, and ends the run.
struct RecordStopped {};

// "DD/MM/AAAA", as lines give the day of a run.
std::string recordDate(const platform::CalendarDate& date);

class RunRecord {
public:
    // Whether to try a line that could not be written again (false stops
    // the program there): the operator answers (record/record_line_box.hpp).
    using RetryDecision = std::function<bool(const std::string& recordPath, const platform::Failure&)>;

    // The record in the installation folder.
    RunRecord(platform::Platform& platform, InstallationFolder installationFolder);
    // A record kept in memory only: a procedure run on its own (tests).
    explicit RunRecord(platform::Platform& platform);

    // Reads the record on the disk; nothing recorded when there is none.
    // Reading failures reach the caller.
    const RecordedUpdate& read();
    const RecordedUpdate& recorded() const { return recorded_; }
    bool exists() { return file_.exists(); }
    std::string path() const { return file_.path(); }
    // The lines as written, for a record kept in memory.
    const std::string& memoryText() const { return file_.memoryText(); }

    // Appends the events and puts them on the disk before returning, ending
    // a torn last line first. A line that cannot be written is tried again
    // while the decision says so; otherwise RecordStopped is raised.
    void write(const record::Event& event);
    void write(const std::vector<record::Event>& events);
    // The same, for lines nothing waits on: false when they were not written
    // and the operator stopped there.
    bool writeUnlessStopped(const std::vector<record::Event>& events);

    bool done(const PartKey& part) const { return recorded_.done(part); }
    void partDone(const PartKey& part) { write(record::Feito{part.name()}); }

private:
    RecordFile file_;
    RetryDecision retry_;
    RecordedUpdate recorded_;
};

}  // namespace renovex
