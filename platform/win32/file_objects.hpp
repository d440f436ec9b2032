#pragma once
// The record, byte and output files of the Windows file system.
#include <memory>

#include "open_file.hpp"
#include "platform/files.hpp"

namespace platform::win32 {

std::unique_ptr<RecordFile> makeRecordFile(std::shared_ptr<OpenFile> file, std::size_t recordLength);
std::unique_ptr<ByteFile> makeByteFile(std::shared_ptr<OpenFile> file);
std::unique_ptr<OutputFile> makeOutputFile(std::shared_ptr<OpenFile> file);

}  // namespace platform::win32
