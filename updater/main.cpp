// Renovex: reads no command line; the update sequence is its whole life.
// Exit codes: see RunEnd.
#include "driver/update_sequence.hpp"
#include "program_shell.hpp"

int main() {
    return renovex::runProgram("Renovex", renovex::runUpdateSequence);
}
