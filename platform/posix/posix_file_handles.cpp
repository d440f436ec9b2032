/*
 * Implements the open-file objects on top of a shared FileTable. An object holds only an id and
 * asks the table for the descriptor whenever it reads, writes, measures or flushes, so a file the
 * table has closed raises a Failure instead of reaching a stale descriptor. Record numbers and
 * byte positions count from 1 and become byte offsets in offsetOf; readAt and writeAt then move
 * the bytes without using the descriptor's own file position.
 */
#include "posix_file_handles.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "posix_file_errors.hpp"

namespace platform::posixfs {

// One pread may return less than asked, so the loop continues from done until the buffer is full
// or pread returns 0. Reading 100 bytes at offset 50 of a 120-byte file gets 70 bytes, then 0 at
// offset 120, and returns 70.
std::size_t readAt(int fd, std::int64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::pread(fd, buffer.data() + done, buffer.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            // An interrupted call moved no bytes, so the same request is repeated with done
            // unchanged.
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// A failure part-way leaves the bytes already written in the file; nothing is rolled back.
void writeAt(int fd, std::int64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::pwrite(fd, data.data() + done, data.size() - done,
                                     static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        // Without this, a write that takes nothing and reports no error would repeat forever.
        if (put == 0) raise(ErrorNumber::DiskFull);
        done += static_cast<std::size_t>(put);
    }
}

namespace {

// Asks the descriptor, not a name, so the answer still fits the open file after a rename.
std::int64_t lengthOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) raiseErrno(errno);
    return static_cast<std::int64_t>(info.st_size);
}

// Byte offset of a 1-based position counted in units; 63 for numbers that
// name no place in a file.
std::int64_t offsetOf(std::int64_t number, std::size_t unit) {
    if (number < 1) raise(ErrorNumber::BadRecordNumber);
    const auto unitSize = static_cast<std::int64_t>(unit);
    // Checked by division before multiplying, because signed overflow is undefined. Taking one
    // unit off the maximum keeps the end of the addressed unit representable as well as its start.
    // The unit must not be zero.
    if (number - 1 > (std::numeric_limits<std::int64_t>::max() - unitSize) / unitSize) {
        raise(ErrorNumber::BadRecordNumber);
    }
    // Record 3 of 128 bytes starts at 2 * 128 = 256; with a unit of 1, position 1 is byte 0.
    return (number - 1) * unitSize;
}

// Bytes beyond the end of the file read as zero.
void readPadded(int fd, std::int64_t offset, std::span<std::uint8_t> buffer) {
    const std::size_t got = readAt(fd, offset, buffer);
    // If the file holds only 28 bytes of a 128-byte record, the other 100 are zeroed, so no old
    // buffer content is left. A record wholly past the end reads as zeros without an error.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
}

// Shared lifetime handling: the table owns the descriptor, the object only
// its id; destruction forgets the file.
class OpenHandle {
public:
    OpenHandle(std::shared_ptr<FileTable> table, FileTable::Id id) : table_(std::move(table)), id_(id) {}
    // Two objects with one id would both discard it, and the first to go would close the file
    // under the other.
    OpenHandle(const OpenHandle&) = delete;
    OpenHandle& operator=(const OpenHandle&) = delete;
    // Discarding an id that is already closed does nothing, so this may follow close() or
    // closeAll(). It reports no error; a caller who must know whether closing worked has to call
    // close() first.
    ~OpenHandle() { table_->discard(id_); }

    int fd() const { return table_->descriptor(id_); }
    void close() { table_->close(id_); }
    bool isOpen() const noexcept { return table_->isOpen(id_); }

private:
    // Shared, so the table lives as long as a file object may still ask it, even after the file
    // system that made it is gone.
    std::shared_ptr<FileTable> table_;
    FileTable::Id id_;
};

// Checks run in a fixed order: a closed file is raised first, then a bad record number, then a
// wrong buffer size, and all of them before a byte is moved.
class PosixRecordFile final : public RecordFile {
public:
    PosixRecordFile(std::shared_ptr<FileTable> table, FileTable::Id id, std::size_t recordLength)
        : handle_(std::move(table), id), recordLength_(recordLength) {}

    std::size_t recordLength() const override { return recordLength_; }

    void read(std::int64_t record, std::span<std::uint8_t> buffer) override {
        const int fd = handle_.fd();
        const std::int64_t offset = offsetOf(record, recordLength_);
        if (buffer.size() != recordLength_) raise(ErrorNumber::InvalidCall);
        readPadded(fd, offset, buffer);
    }

    void write(std::int64_t record, std::span<const std::uint8_t> data) override {
        const int fd = handle_.fd();
        const std::int64_t offset = offsetOf(record, recordLength_);
        if (data.size() != recordLength_) raise(ErrorNumber::InvalidCall);
        writeAt(fd, offset, data);
    }

    void readRecords(std::int64_t first, std::span<std::uint8_t> buffer) override {
        const int fd = handle_.fd();
        const std::int64_t offset = offsetOf(first, recordLength_);
        // The buffer must hold a whole number of records and at least one: with 128-byte records,
        // 384 bytes are three records and 300 are refused.
        if (buffer.empty() || buffer.size() % recordLength_ != 0) raise(ErrorNumber::InvalidCall);
        readPadded(fd, offset, buffer);
    }

    void writeRecords(std::int64_t first, std::span<const std::uint8_t> data) override {
        const int fd = handle_.fd();
        const std::int64_t offset = offsetOf(first, recordLength_);
        if (data.empty() || data.size() % recordLength_ != 0) raise(ErrorNumber::InvalidCall);
        writeAt(fd, offset, data);
    }

    std::int64_t length() override { return lengthOf(handle_.fd()); }

    void flush() override {
        if (::fsync(handle_.fd()) != 0) raiseErrno(errno);
    }

    void close() override { handle_.close(); }
    bool isOpen() const override { return handle_.isOpen(); }

private:
    OpenHandle handle_;
    // Must not be zero: offsetOf divides by it and the multi-record calls take a remainder by it.
    std::size_t recordLength_;
};

class PosixByteFile final : public ByteFile {
public:
    PosixByteFile(std::shared_ptr<FileTable> table, FileTable::Id id) : handle_(std::move(table), id) {}

    void write(std::int64_t position, std::span<const std::uint8_t> data) override {
        const int fd = handle_.fd();
        writeAt(fd, offsetOf(position, 1), data);
    }

    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        const int fd = handle_.fd();
        // A short count marks the end of the file; unlike a record read, the rest of the buffer is
        // not zeroed.
        return readAt(fd, offsetOf(position, 1), buffer);
    }

    std::int64_t length() override { return lengthOf(handle_.fd()); }

    void flush() override {
        if (::fsync(handle_.fd()) != 0) raiseErrno(errno);
    }

    void close() override { handle_.close(); }
    bool isOpen() const override { return handle_.isOpen(); }

private:
    OpenHandle handle_;
};

class PosixReadOnlyFile final : public ReadOnlyFile {
public:
    PosixReadOnlyFile(std::shared_ptr<FileTable> table, FileTable::Id id) : handle_(std::move(table), id) {}

    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        const int fd = handle_.fd();
        return readAt(fd, offsetOf(position, 1), buffer);
    }

    std::int64_t length() override { return lengthOf(handle_.fd()); }

    std::uint32_t attributes() override {
        struct stat info {};
        if (::fstat(handle_.fd(), &info) != 0) raiseErrno(errno);
        std::uint32_t attributes = kAttrArchive;
        // Read-only as Windows means it: the file lets no one write it.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
        // A link count above 1 means the same file is also reachable under another name.
        if (info.st_nlink > 1) attributes |= kAttrOtherNames;
        return attributes;
    }

    void close() override { handle_.close(); }
    bool isOpen() const override { return handle_.isOpen(); }

private:
    OpenHandle handle_;
};

// Only keeps the file open until it is closed; it has no operation that writes.
class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(std::shared_ptr<FileTable> table, FileTable::Id id) : handle_(std::move(table), id) {}
    void close() override { handle_.close(); }

private:
    OpenHandle handle_;
};

}  // namespace

// The id must come from this same table; the new object takes over discarding it.
std::unique_ptr<RecordFile> makeRecordFile(std::shared_ptr<FileTable> table, FileTable::Id id,
                                           std::size_t recordLength) {
    return std::make_unique<PosixRecordFile>(std::move(table), id, recordLength);
}

std::unique_ptr<ByteFile> makeByteFile(std::shared_ptr<FileTable> table, FileTable::Id id) {
    return std::make_unique<PosixByteFile>(std::move(table), id);
}

std::unique_ptr<ReadOnlyFile> makeReadOnlyFile(std::shared_ptr<FileTable> table, FileTable::Id id) {
    return std::make_unique<PosixReadOnlyFile>(std::move(table), id);
}

std::unique_ptr<OutputFile> makeOutputFile(std::shared_ptr<FileTable> table, FileTable::Id id) {
    return std::make_unique<PosixOutputFile>(std::move(table), id);
}

}  // namespace platform::posixfs
