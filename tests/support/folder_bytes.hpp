#pragma once
// A folder's files with their bytes, as the tests compare an installation
// with another: what an uninterrupted run left, what was there before.
#include <filesystem>
#include <map>
#include <string>

#include "support/record_fixture.hpp"

namespace testsupport {

using FolderBytes = std::map<std::string, Bytes>;

// Every file of the folder; the run records (Renovex*.log) only when asked.
FolderBytes filesIn(const std::filesystem::path& folder, bool withRecords = false);

// The names whose bytes differ between two folders, or are in one only;
// empty when they hold the same files.
std::string differences(const FolderBytes& found, const FolderBytes& expected);

}  // namespace testsupport
