// Renovex: reads no command line; the update sequence is its whole life.
// Exit codes: 0 the update completed (or had completed before), 1 it ended
// with parts missing, 2 stopped (Abort, or the operator's input ended),
// 3 nothing done at the operator's choice.
#include <exception>

#include "driver/update_sequence.hpp"
#include "platform/native.hpp"

int main() {
    try {
        auto services = platform::makeNativeServices("Renovex");
        return renovex::exitCodeOf(renovex::runUpdateSequence(services->platform()));
    } catch (const std::exception&) {
        // The operator's input ended, or the platform could not start: every
        // file was closed on the way out and nothing new was started.
        return 2;
    }
}
