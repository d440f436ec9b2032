#pragma once
#include <string>
#include <string_view>

namespace renovex {

// A file in a folder, named the way Windows names it: the folder's path as
// given, a backslash, the name. Nothing is tidied: the record and the boxes
// show the path exactly as it was chosen.
std::string fileInFolder(std::string_view folder, std::string_view name);

}  // namespace renovex
