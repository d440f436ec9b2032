#pragma once
#include "common/run_end.hpp"
#include "platform/platform.hpp"

namespace renovex {

// The whole life of Renovex: every step of the update once, in a fixed order.
RunEnd runUpdateSequence(platform::Platform& platform);

}  // namespace renovex
