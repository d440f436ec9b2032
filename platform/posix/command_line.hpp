#pragma once
// A Windows-shaped command line split into the arguments a Windows program
// receives, so the POSIX backend can start the program without a shell.
#include <string>
#include <vector>

namespace platform::posix {

// Splits by the rules of CommandLineToArgvW: the program path ends at the next
// quote when it begins with one, otherwise at the first space or tab; in the
// arguments, quotes group, 2n backslashes before a quote give n backslashes
// and the quote groups, 2n+1 give n backslashes and a literal quote, other
// backslashes are literal, and a third quote in a row is a literal quote.
// An empty or blank line gives an empty program path.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

}  // namespace platform::posix
