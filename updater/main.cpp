// Renovex: reads no command line; the update sequence is its whole life.
#include <exception>

#include "driver/update_sequence.hpp"
#include "platform/native.hpp"

int main() {
    try {
        auto services = platform::makeNativeServices("Renovex");
        renovex::runUpdateSequence(services->platform());
        return 0;
    } catch (const std::exception&) {
        // The operator's input ended, or the platform could not start: every
        // file was closed on the way out and nothing new was started.
        return 2;
    }
}
