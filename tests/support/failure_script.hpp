#pragma once
// Scripted failures: which call of which operation raises which Failure.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.hpp"

namespace testsupport {

// A crash of the program at a chosen call: not a Failure, so no guard
// catches it and it leaves the run as a killed process would, with what was
// written so far on the disk.
class SimulatedCrash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Calls a rule fires on: the operation, and a part of one of its subjects
// ("" matches every call of the operation).
struct CallPattern {
    std::string operation;
    std::string pathContains;
};

// One call as the script saw it; a block of records is one call of `count`.
struct LoggedCall {
    std::string operation;
    std::vector<std::string> subjects;
    std::size_t count = 1;
};

class FailureScript {
public:
    void add(std::string operation, std::string pathContains, int occurrence, bool persistent,
             platform::Failure failure);
    // The call raises SimulatedCrash instead, once.
    void addCrash(std::string operation, std::string pathContains, int occurrence);
    // The same, counting the calls that match any of the patterns together.
    void addCrashOnAny(std::vector<CallPattern> patterns, int occurrence);
    // Every failure and crash rule goes; the calls counted so far stay.
    void clear() noexcept { rules_.clear(); }
    // Whether a crash rule fired since the last forgetCrash(): the program
    // is then unwinding from its crash.
    bool crashed() const noexcept { return crashed_; }
    void forgetCrash() noexcept { crashed_ = false; }
    // From now on every call is also kept in order, so that a test can find
    // where a call stood among others.
    void keepLog() noexcept { keepingLog_ = true; }
    const std::vector<LoggedCall>& log() const noexcept { return log_; }
    // Counts the call and raises the Failure of a rule that fires on it.
    void check(std::string_view operation, std::initializer_list<std::string_view> subjects);
    // One call standing for `count` calls (a block of records). When a rule
    // would fire on any of them, nothing is counted and the call fails (a
    // crash rule's with 57), so that the same calls made one at a time meet
    // the rule where they always did; otherwise all of them are counted.
    void checkMany(std::string_view operation, std::initializer_list<std::string_view> subjects, std::size_t count);
    std::size_t calls(std::string_view operation, std::string_view pathContains) const;

private:
    struct Rule;
    bool matches(const Rule& rule, std::string_view operation, std::initializer_list<std::string_view> subjects) const;
    void count(std::string_view operation, std::initializer_list<std::string_view> subjects, std::size_t calls);

    struct Rule {
        std::vector<CallPattern> patterns;  // any of them
        int occurrence;
        bool persistent;
        platform::Failure failure;
        int matchingCalls = 0;
        bool crash = false;
    };
    std::vector<Rule> rules_;
    // operation -> subjects of a call -> how many such calls
    std::map<std::string, std::map<std::vector<std::string>, std::size_t>, std::less<>> calls_;
    bool keepingLog_ = false;
    bool crashed_ = false;
    std::vector<LoggedCall> log_;
};

// Whether text contains part, ignoring ASCII case; "" is in every text.
bool containsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace testsupport
