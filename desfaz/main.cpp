// Desfaz: reads no command line; it finds the installation as Renovex does
// and puts back the version the update replaced. Exit codes: see RunEnd.
#include "program_shell.hpp"
#include "wayback/way_back.hpp"

int main() {
    return renovex::runProgram("Desfaz", renovex::runWayBack);
}
