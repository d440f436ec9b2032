#pragma once
// Run-record events drawn from fuzz input: names only from the roles the
// update gives them (the reader refuses the rest by design), every other
// value any bytes at all.
#include <fuzzer/FuzzedDataProvider.h>

#include "common/checksum.hpp"

#include <string>
#include <vector>

#include "record/record_events.hpp"

namespace fuzzing {

// Every name the update gives a file in the installation folder, in any role.
const std::vector<std::string>& updateFileNames();

// Fingerprints are any, or one of `known` (the files a test put on a disk).
renovex::record::Event eventFrom(FuzzedDataProvider& input, const std::vector<renovex::FileFingerprint>& known = {});
std::vector<renovex::record::Event> eventsFrom(FuzzedDataProvider& input, std::size_t most,
                                               const std::vector<renovex::FileFingerprint>& known = {});
// Any of the fingerprints in `known`, or a new one.
renovex::FileFingerprint fingerprintFrom(FuzzedDataProvider& input, const std::vector<renovex::FileFingerprint>& known);

}  // namespace fuzzing
