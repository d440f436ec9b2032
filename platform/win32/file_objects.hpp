#pragma once
// The record, byte and output files of the Windows file system.
#include <memory>

#include "open_file.hpp"
#include "platform/files.hpp"

namespace platform::win32 {

std::unique_ptr<RecordFile> makeRecordFile(std::shared_ptr<OpenFile> file, std::size_t recordLength);
std::unique_ptr<ByteFile> makeByteFile(std::shared_ptr<OpenFile> file);
std::unique_ptr<ReadOnlyFile> makeReadOnlyFile(std::shared_ptr<OpenFile> file);
std::unique_ptr<OutputFile> makeOutputFile(std::shared_ptr<OpenFile> file);

// The attributes the file system reports (kAttr*), from the system's and the
// count of the file's names.
std::uint32_t reportedAttributes(DWORD attributes, DWORD names);
// Those of an open file; a Failure when the system will not say.
std::uint32_t attributesOfOpened(HANDLE handle);

}  // namespace platform::win32
