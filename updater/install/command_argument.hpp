#pragma once
// A Windows command line built from its program and arguments, the way
// Windows programs read theirs back (CommandLineToArgvW's rules).
#include <string>
#include <vector>

namespace renovex {

// An argument as a program must receive it: passed as it is when it holds
// no blank and no quote; otherwise quoted, backslashes doubled only before
// a quote or the closing quote. An empty argument is "" so it still counts.
std::string commandArgument(const std::string& argument);

// The program path in quotes (it holds no quote: Windows paths cannot).
std::string commandProgram(const std::string& program);
// Each argument after a space, to follow the program.
std::string commandArguments(const std::vector<std::string>& arguments);

}  // namespace renovex
