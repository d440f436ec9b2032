#pragma once
// Both programs hear every failure put to the operator the same way: once
// the run has a record, each box and its answer go into it (as the
// program's own event), and those the run went past are counted.
#include <string>

#include "common/guard.hpp"
#include "record/run_record.hpp"

namespace renovex {

class RecordedFailures final : public FailureListener {
public:
    // The record's event for one answered box: the update's or the way back's.
    using EventOf = record::Event (*)(const std::string& text, const std::string& answer);

    explicit RecordedFailures(EventOf eventOf) : eventOf_(eventOf) {}
    void answered(const platform::MessageBox& box, platform::Answer answer, StepResult outcome) override;
    void recordTo(RunRecord* record) { record_ = record; }
    // The failures the run went past: Ignore, or OK at a box that only tells.
    int ignored() const { return ignored_; }

private:
    EventOf eventOf_;
    RunRecord* record_ = nullptr;
    int ignored_ = 0;
};

}  // namespace renovex
