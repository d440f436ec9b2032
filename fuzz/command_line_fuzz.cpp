// The command line that starts the expansion program: any program path (a
// Windows path holds no quote) and any arguments, joined as the update joins
// them, split back into exactly those by the rules Windows programs read
// their command line with; and any line at all splits without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "fuzz_check.hpp"
#include "install/command_argument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)platform::posix::splitCommandLine(std::string(reinterpret_cast<const char*>(data), size));

    FuzzedDataProvider input(data, size);
    std::string program = input.ConsumeRandomLengthString(40);
    std::erase(program, '"');
    std::vector<std::string> arguments;
    const auto count = input.ConsumeIntegralInRange<std::size_t>(0, 6);
    for (std::size_t i = 0; i < count; ++i) arguments.push_back(input.ConsumeRandomLengthString(40));

    const std::string line = renovex::commandProgram(program) + renovex::commandArguments(arguments);
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    fuzzing::require(platform::posix::splitCommandLine(line) == expected,
                     "a joined command line splits into other arguments");
    return 0;
}
