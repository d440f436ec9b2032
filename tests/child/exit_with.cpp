// A child program for the process tests: exit_with <code> [<report> [args...]]
// writes the arguments after <report> into the file <report>, each followed
// by a NUL, then ends with exit code <code>; the code "abort" ends it by a
// signal instead.
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    if (argc >= 3) {
        std::ofstream report(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) {
            report << argv[i];
            report.put('\0');
        }
        if (!report) return 101;
    }
    if (std::string(argv[1]) == "abort") std::abort();
    return std::atoi(argv[1]);
}
