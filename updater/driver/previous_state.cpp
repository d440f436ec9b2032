/*
 * Both recorders ask the run record first and read the platform only for what it lacks, so a
 * resumed run can call them again without replacing the first answer.
 */
#include "driver/previous_state.hpp"

#include <optional>
#include <string>
#include <vector>

#include "install/startup_shortcut.hpp"
#include "install/user_options.hpp"

namespace renovex {

void recordPreviousValues(RunRecord& record, const OutsideValues& values,
                          const std::function<std::optional<std::string>(const std::string&)>& read) {
    // Lines are gathered here and written together after the last read, so a reading that throws
    // leaves none of this part's values recorded.
    std::vector<record::Event> lines;
    for (const std::string name : values.names) {
        if (record.recorded().previousValues.count(OutsideValue{values.part->name, name}) != 0) continue;
        // An absent value gets a line too: "absent" is an answer the way back needs.
        lines.push_back(record::ValorAnterior{values.part->name, name, read(name)});
    }
    record.write(lines);
}

void recordPreviousOptions(platform::Platform& platform, RunRecord& record) {
    recordPreviousValues(record, kPrintingOptionValues, [&](const std::string& option) {
        return platform.settings.read(kOptionsApplication, kOptionsSection, option);
    });
}

void recordPreviousStartupEntry(platform::Platform& platform, RunRecord& record) {
    if (record.recorded().startupEntryBefore) return;
    const bool there = platform.shell.shellLinkExists(kStartupFolderName, kStartupLinkName);
    record.write(record::AtalhoAnterior{there});
}

}  // namespace renovex
