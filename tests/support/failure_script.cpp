/*
 * Keeps a list of rules and a tally of calls, and throws when a call reaches the occurrence a rule
 * waits for. Both check and checkMany compare the call with each rule through matches and record
 * it through count. Each rule has its own counter, apart from the tally that calls() reads, so
 * clearing the rules does not disturb the totals. check counts before it throws, whereas checkMany
 * tests the whole block first and changes nothing if it throws.
 */
#include "failure_script.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace testsupport {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// The rule's own counter starts at zero, so occurrence 1 means the next matching call after this
// one, whatever was called before. A persistent rule with occurrence 3 fires on the third matching
// call and on those after it.
void FailureScript::add(std::string operation, std::string pathContains, int occurrence, bool persistent,
                        platform::Failure failure) {
    if (occurrence < 1) throw std::invalid_argument("failOn: occurrence counts from 1");
    rules_.push_back(Rule{{CallPattern{std::move(operation), std::move(pathContains)}}, occurrence, persistent,
                          std::move(failure)});
}

void FailureScript::addCrash(std::string operation, std::string pathContains, int occurrence) {
    addCrashOnAny({CallPattern{std::move(operation), std::move(pathContains)}}, occurrence);
}

void FailureScript::addCrashOnAny(std::vector<CallPattern> patterns, int occurrence) {
    if (occurrence < 1) throw std::invalid_argument("crashOn: occurrence counts from 1");
    if (patterns.empty()) throw std::invalid_argument("crashOn: no call to crash at");
    // The Failure here only fills the field: for a crash rule, check throws SimulatedCrash and
    // checkMany throws DeviceIoError.
    Rule rule{std::move(patterns), occurrence, false, platform::Failure(platform::ErrorNumber::InvalidCall)};
    rule.crash = true;
    rules_.push_back(std::move(rule));
}

// The operation must be equal, case included, while the path part may stand anywhere in one
// subject, in either case. A call that fits several patterns of a rule still counts once for it.
bool FailureScript::matches(const Rule& rule, std::string_view operation,
                            std::initializer_list<std::string_view> subjects) const {
    return std::any_of(rule.patterns.begin(), rule.patterns.end(), [&](const CallPattern& pattern) {
        if (pattern.operation != operation) return false;
        return pattern.pathContains.empty() ||
               std::any_of(subjects.begin(), subjects.end(), [&](std::string_view subject) {
                   return containsIgnoringCase(subject, pattern.pathContains);
               });
    });
}

void FailureScript::count(std::string_view operation, std::initializer_list<std::string_view> subjects,
                          std::size_t calls) {
    std::vector<std::string> key(subjects.begin(), subjects.end());
    if (keepingLog_) log_.push_back(LoggedCall{std::string(operation), key, calls});
    auto found = calls_.find(operation);
    // The lookup takes the string_view as it is, thanks to std::less<>; a string is built only for
    // an operation's first call.
    if (found == calls_.end()) found = calls_.emplace(std::string(operation), decltype(found->second){}).first;
    found->second[key] += calls;
}

void FailureScript::checkMany(std::string_view operation, std::initializer_list<std::string_view> subjects,
                              std::size_t count) {
    // This pass only tests. The counters move in the second loop, so a throw here leaves the log,
    // the tally and the rules as they were.
    for (const Rule& rule : rules_) {
        if (!matches(rule, operation, subjects)) continue;
        // The block covers matching calls matchingCalls + 1 to last. With 2 matched and a count of
        // 5 that is 3 to 7, so occurrence 4 fires and occurrence 8 does not.
        const auto last = static_cast<std::size_t>(rule.matchingCalls) + count;
        const auto occurrence = static_cast<std::size_t>(rule.occurrence);
        const bool firesWithin = occurrence > static_cast<std::size_t>(rule.matchingCalls) && occurrence <= last;
        const bool stillFiring = rule.persistent && occurrence <= last;
        if (firesWithin || stillFiring) {
            throw rule.crash ? platform::Failure(platform::ErrorNumber::DeviceIoError) : rule.failure;
        }
    }
    // The parameter hides the method of the same name, hence this->.
    this->count(operation, subjects, count);
    for (Rule& rule : rules_) {
        if (matches(rule, operation, subjects)) rule.matchingCalls += static_cast<int>(count);
    }
}

void FailureScript::check(std::string_view operation, std::initializer_list<std::string_view> subjects) {
    count(operation, subjects, 1);

    const Rule* firing = nullptr;
    for (Rule& rule : rules_) {
        if (!matches(rule, operation, subjects)) continue;
        ++rule.matchingCalls;
        const bool fires = rule.matchingCalls == rule.occurrence ||
                           (rule.persistent && rule.matchingCalls > rule.occurrence);
        // The rule added first wins, but the loop goes on so that the later rules count this call
        // too.
        if (fires && firing == nullptr) firing = &rule;
    }
    if (firing != nullptr && firing->crash) {
        std::string call(operation);
        for (std::string_view subject : subjects) call += " " + std::string(subject);
        // Set before the throw, so code that runs during unwinding can already ask crashed().
        crashed_ = true;
        throw SimulatedCrash(call + " (matching call #" + std::to_string(firing->occurrence) + ")");
    }
    if (firing != nullptr) throw firing->failure;
}

// Adds up the subject lists that match, each list once even if several of its subjects contain the
// part. Calls on which check threw are included.
std::size_t FailureScript::calls(std::string_view operation, std::string_view pathContains) const {
    const auto found = calls_.find(operation);
    if (found == calls_.end()) return 0;
    std::size_t total = 0;
    for (const auto& [subjects, count] : found->second) {
        const bool matches = pathContains.empty() ||
                             std::any_of(subjects.begin(), subjects.end(), [&](const std::string& subject) {
                                 return containsIgnoringCase(subject, pathContains);
                             });
        if (matches) total += count;
    }
    return total;
}

}  // namespace testsupport
