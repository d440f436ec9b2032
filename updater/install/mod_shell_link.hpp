#pragma once
// Small helpers of the shortcut class: which way links are made, and the
// clean-up of the texts handed to the shell.
#include <string>

#include "platform/shell.hpp"

namespace renovex {

// True when the shell's links serve: a shell platform, or one that says so.
bool UseShellLinks(platform::Shell& shell);
// True when the platform word has the bit of value 2 set.
bool IsShellPlatform(platform::Shell& shell);
// Without leading and trailing spaces, then without one pair of enclosing
// double quotes.
std::string TrimQuotes(const std::string& text);
// Every double quote replaced by an apostrophe.
std::string QuotesToApostrophes(const std::string& text);

}  // namespace renovex
