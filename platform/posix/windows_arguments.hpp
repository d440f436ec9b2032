#pragma once
// Arguments written as a Windows command line, split the way Windows
// programs split theirs (double quotes group; backslashes escape a quote).
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

std::vector<std::string> splitWindowsArguments(std::string_view commandLine);

}  // namespace platform::posix
