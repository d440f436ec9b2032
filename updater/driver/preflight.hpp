#pragma once
// The checks before the first change: enough free space on the installation's
// drive for what the update still has to write, and no file it still has to
// touch held open by another program. An update refused here has changed
// nothing; one that failed half-way would leave the store unable to work.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/installation_folder.hpp"
#include "record/run_record.hpp"
#include "platform/platform.hpp"

namespace renovex {

// What the update may still write on the installation's drive, in bytes:
// every converted file still to convert at its new size, the memo store's
// largest growth for those passes, the expanded program, its compressed copy
// and the shipped files while the program part is not done, the run record,
// each file's last allocation unit and a margin. Parts an earlier run
// finished count nothing. liveLengths: files whose live data are a
// VirtualStore copy, by name, to be copied in and converted at that length.
// Failures of the queries behind it escape.
std::int64_t spaceNeeded(platform::Platform& platform, const InstallationFolder& folder, const RecordedUpdate& recorded,
                         const std::map<std::string, std::int64_t>& liveLengths = {});

// The names of the files the update still has to rename, write, make or
// delete, whether or not they exist: the parts an earlier run finished
// leave theirs out.
std::vector<std::string> filesStillToTouch(const RecordedUpdate& recorded);

// The uncompressed length a compressed (SZDD) file gives its expansion, read
// from its header; nothing when the file has no such header.
std::optional<std::int64_t> expandedLength(platform::FileSystem& files, const std::string& compressedPath);

// Runs both checks, writing each into the record, and puts a shortfall, a
// file in use or the store's program running (a process of the folder's
// Lumitape.exe) to the operator until the checks pass (true) or the
// operator cancels (false: nothing was changed). Files whose use the system
// would not tell are put to the operator too: Ignorar goes on without the
// check. virtualCopies: the VirtualStore copies the update will bring in or
// set aside (name -> path), which a virtualized program holds open.
bool preflightChecks(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                     const std::map<std::string, std::int64_t>& liveLengths = {},
                     const std::map<std::string, std::string>& virtualCopies = {});

// How the in-use box names the store's program while it runs, and the
// box's text for the files (and program) named.
std::string runningProgramText();
std::string inUseText(const std::vector<std::string>& names);

// "61,2 MB" (MB of 1,048,576 bytes, one decimal, rounded up or down).
std::string megabytesText(std::int64_t bytes, bool roundUp);

}  // namespace renovex
