/*
 * Keeps the fold of the record's events in memory in step with the record's text. read() rebuilds
 * the fold from that text, while both write() forms go through writeUnlessStopped, which appends
 * first and folds the events in only once the append succeeds. A failed append goes to retry_, and
 * a refusal leaves the fold as it was.
 */
#include "record/run_record.hpp"

#include <cstdio>

#include "record/record_line_box.hpp"

namespace renovex {

std::string recordDate(const platform::CalendarDate& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
    return text;
}

namespace {

RunRecord::RetryDecision askTheOperator(platform::Dialogs& dialogs) {
    // The dialogs are captured by reference, so they must outlive the record that holds this
    // decision.
    return [&dialogs](const std::string& recordPath, const platform::Failure& failure) {
        return operatorRetriesRecordLine(dialogs, recordPath, failure);
    };
}

}  // namespace

RunRecord::RunRecord(platform::Platform& platform, InstallationFolder installationFolder)
    : file_(platform.files, std::move(installationFolder)), retry_(askTheOperator(platform.dialogs)) {}

RunRecord::RunRecord(platform::Platform& platform) : file_(platform.files), retry_(askTheOperator(platform.dialogs)) {}

const RecordedUpdate& RunRecord::read() {
    const record::ParsedRecord parsed = record::parseRecord(file_.readText());
    recorded_ = foldEvents(parsed.events);
    // Set after the fold, because assigning foldEvents' result replaces the whole of recorded_.
    recorded_.rejectedLines = parsed.rejectedLines;
    recorded_.damagedLine = parsed.damagedLine;
    return recorded_;
}

void RunRecord::write(const record::Event& event) {
    write(std::vector<record::Event>{event});
}

void RunRecord::write(const std::vector<record::Event>& events) {
    if (!writeUnlessStopped(events)) throw RecordStopped{};
}

bool RunRecord::writeUnlessStopped(const std::vector<record::Event>& events) {
    if (events.empty()) return true;
    std::string lines;
    for (const record::Event& event : events) lines += record::format(event) + "\n";
    // An empty result means success; a retry appends the whole batch again, not one line.
    while (const std::optional<platform::Failure> failure = file_.append(lines)) {
        if (!retry_(file_.path(), *failure)) return false;
    }
    addEvents(recorded_, events);
    return true;
}

}  // namespace renovex
