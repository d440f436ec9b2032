#include "driver/previous_state.hpp"

#include <optional>
#include <string>
#include <vector>

#include "install/startup_shortcut.hpp"
#include "install/user_options.hpp"

namespace renovex {

void recordPreviousOptions(platform::Platform& platform, RunRecord& record) {
    std::vector<record::Event> lines;
    for (const char* option : kPrintingOptions) {
        if (record.recorded().previousOptions.count(option) != 0) continue;
        const std::optional<std::string> value = platform.settings.read(kOptionsApplication, kOptionsSection, option);
        lines.push_back(record::OpcaoAnterior{option, value});
    }
    record.write(lines);
}

void recordPreviousStartupEntry(platform::Platform& platform, RunRecord& record) {
    if (record.recorded().startupEntryBefore) return;
    const bool there = platform.shell.shellLinkExists(kStartupFolderName, kStartupLinkName);
    record.write(record::AtalhoAnterior{there});
}

}  // namespace renovex
