// Desfaz: reads no command line; it finds the installation as Renovex does
// and puts back the version the update replaced. Exit codes: 0 the previous
// version is back, 1 it ended with steps left (run it again), 2 stopped
// (Abort, or the operator's input ended), 3 nothing done (Não, no folder, no
// update to undo), 4 refused: a backup is missing or damaged, nothing changed,
// 5 another run (Renovex or Desfaz) works on the folder, nothing changed.
#include <exception>

#include "platform/native.hpp"
#include "wayback/way_back.hpp"

int main() {
    try {
        auto services = platform::makeNativeServices("Desfaz");
        return renovex::exitCodeOf(renovex::runWayBack(services->platform()));
    } catch (const std::exception&) {
        // The operator's input ended, or the platform could not start: every
        // file was closed on the way out, and each change made is recorded.
        return 2;
    }
}
