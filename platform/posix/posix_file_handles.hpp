#pragma once
// The open-file objects of the POSIX file system.
#include <memory>

#include "platform/files.hpp"
#include "posix_file_table.hpp"

namespace platform::posixfs {

std::unique_ptr<RecordFile> makeRecordFile(std::shared_ptr<FileTable> table, FileTable::Id id,
                                           std::size_t recordLength);
std::unique_ptr<ByteFile> makeByteFile(std::shared_ptr<FileTable> table, FileTable::Id id);
std::unique_ptr<ReadOnlyFile> makeReadOnlyFile(std::shared_ptr<FileTable> table, FileTable::Id id);
std::unique_ptr<OutputFile> makeOutputFile(std::shared_ptr<FileTable> table, FileTable::Id id);

// Whole reads and writes at an offset, retried on interruption. readAt
// returns the bytes read, fewer only at the end of the file.
std::size_t readAt(int fd, std::int64_t offset, std::span<std::uint8_t> buffer);
void writeAt(int fd, std::int64_t offset, std::span<const std::uint8_t> data);

}  // namespace platform::posixfs
