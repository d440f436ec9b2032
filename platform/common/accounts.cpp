/*
 * Settles which account is the operator's by comparing security identifiers as plain texts, and
 * knows a person's account by its prefix.
 */
#include "platform/accounts.hpp"

namespace platform {

OperatorSource chooseOperator(const std::string& runningSid, const std::string& shellSid,
                              const std::string& sessionSid) {
    const std::string& found = !shellSid.empty() ? shellSid : sessionSid;
    if (found.empty()) return OperatorSource::NotFound;
    // Compared before the source is named, so a shell account that is also the running one gives
    // Running, not Shell.
    if (found == runningSid) return OperatorSource::Running;
    return !shellSid.empty() ? OperatorSource::Shell : OperatorSource::Session;
}

bool isPersonAccount(std::string_view sid) {
    for (const std::string_view people : {std::string_view("S-1-5-21-"), std::string_view("S-1-12-1-")}) {
        if (sid.substr(0, people.size()) == people && sid.size() > people.size()) return true;
    }
    return false;
}

}  // namespace platform
