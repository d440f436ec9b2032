#pragma once
// What the conversions of record files share at their ends: files whose
// opening was ignored, closing with the converted file on disk, and the
// renames that put the converted file in the data file's place.
#include <memory>
#include <string>

#include "common/guard.hpp"
#include "platform/files.hpp"

namespace renovex {

// A file whose opening failed and was ignored behaves as a bad file number.
platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file);

// The converted file reaches the disk before anything renames it; files
// already closed (a retried step) are skipped.
void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data);

// An earlier backup is deleted, the data file becomes the backup and the
// converted file takes the data file's name, each step under the guard.
// False when the operator chose Abort.
bool replaceWithConverted(Guard& guard, platform::FileSystem& files, const std::string& dataPath,
                          const std::string& convertedPath, const std::string& backupPath);

}  // namespace renovex
