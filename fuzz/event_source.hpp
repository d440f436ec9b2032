#pragma once
// Run-record events drawn from fuzz input: names only from the roles the
// update gives them (the reader refuses the rest by design), every other
// value any bytes at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "common/record_events.hpp"

namespace fuzzing {

renovex::record::Event eventFrom(FuzzedDataProvider& input);
std::vector<renovex::record::Event> eventsFrom(FuzzedDataProvider& input, std::size_t most);
// Any of the fingerprints in `known`, or a new one.
renovex::FileFingerprint fingerprintFrom(FuzzedDataProvider& input, const std::vector<renovex::FileFingerprint>& known);

}  // namespace fuzzing
