/*
 * Counts boxes answered Ignore or Ok even before a record is set; once set, each answer is written
 * too.
 */
#include "record/recorded_failures.hpp"

namespace renovex {

void RecordedFailures::answered(const platform::MessageBox& box, platform::Answer answer, StepResult) {
    if (answer == platform::Answer::Ignore || answer == platform::Answer::Ok) ++ignored_;
    if (record_ != nullptr) record_->write(eventOf_(box.text, platform::captionOf(answer)));
}

}  // namespace renovex
