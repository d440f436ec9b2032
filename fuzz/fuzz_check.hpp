#pragma once
// A property a fuzz target holds: when it fails, the input is a finding, so
// the target says what broke and aborts for libFuzzer to keep the input.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

inline void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzzing
