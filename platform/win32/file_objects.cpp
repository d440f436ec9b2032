/*
 * Presents one shared OpenFile as four kinds of file: fixed-length records, bytes, read-only
 * bytes, and an output file that can only be closed. Positions from callers count from 1 and pass
 * through offsetOf to become byte offsets before OpenFile sees them. Each wrapper closes the
 * OpenFile in its destructor, so the file ends with its wrapper even while another owner still
 * holds the pointer. The attribute functions turn the system's attributes into the reported ones,
 * and the read-only file answers through them.
 */
#include "file_objects.hpp"

#include <algorithm>
#include <limits>

#include "platform/failure.hpp"
#include "system_errors.hpp"

namespace platform::win32 {
namespace {

// Byte offset of a 1-based position counted in units of the given size.
std::int64_t offsetOf(std::int64_t number, std::size_t unit) {
    const auto size = static_cast<std::int64_t>(unit);
    // Dividing the maximum by the unit keeps the multiplication below from overflowing. With a
    // unit of 128, record 1 gives offset 0 and record 3 gives 256. The unit must not be zero,
    // since it is the divisor here.
    if (number < 1 || number - 1 > std::numeric_limits<std::int64_t>::max() / size)
        throw Failure(ErrorNumber::BadRecordNumber);
    return (number - 1) * size;
}

class Win32RecordFile final : public RecordFile {
public:
    Win32RecordFile(std::shared_ptr<OpenFile> file, std::size_t recordLength)
        : file_(std::move(file)), recordLength_(recordLength) {}
    ~Win32RecordFile() override { file_->close(); }

    std::size_t recordLength() const override { return recordLength_; }

    void read(std::int64_t record, std::span<std::uint8_t> buffer) override {
        file_->handle();  // a closed file fails before its arguments are looked at
        // The number is checked before the buffer, so a call wrong in both fails with
        // BadRecordNumber.
        const std::int64_t offset = offsetOf(record, recordLength_);
        if (buffer.size() != recordLength_) throw Failure(ErrorNumber::InvalidCall);
        readPadded(offset, buffer);
    }

    void write(std::int64_t record, std::span<const std::uint8_t> data) override {
        file_->handle();
        const std::int64_t offset = offsetOf(record, recordLength_);
        // Exactly one record is accepted: shorter data would leave part of the old record in
        // place, longer data would run into the next one.
        if (data.size() != recordLength_) throw Failure(ErrorNumber::InvalidCall);
        file_->writeAt(offset, data);
    }

    void readRecords(std::int64_t first, std::span<std::uint8_t> buffer) override {
        file_->handle();
        const std::int64_t offset = offsetOf(first, recordLength_);
        // Only whole records pass: at a length of 128, 384 bytes are three records and 200 bytes
        // fail. Empty needs its own test because 0 % 128 is 0.
        if (buffer.empty() || buffer.size() % recordLength_ != 0) throw Failure(ErrorNumber::InvalidCall);
        readPadded(offset, buffer);
    }

    void writeRecords(std::int64_t first, std::span<const std::uint8_t> data) override {
        file_->handle();
        const std::int64_t offset = offsetOf(first, recordLength_);
        if (data.empty() || data.size() % recordLength_ != 0) throw Failure(ErrorNumber::InvalidCall);
        file_->writeAt(offset, data);
    }

    std::int64_t length() override { return file_->length(); }
    void flush() override { file_->flush(); }
    void close() override { file_->close(); }
    bool isOpen() const override { return file_->isOpen(); }

private:
    // Bytes beyond the end of the file read as zero.
    void readPadded(std::int64_t offset, std::span<std::uint8_t> buffer) {
        // With 40 bytes left in the file and a buffer of 128, got is 40 and bytes 40 to 127 are
        // cleared. Without the fill the caller would take the buffer's old content for file data,
        // as no count is returned.
        const std::size_t got = file_->readAt(offset, buffer);
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
    }

    std::shared_ptr<OpenFile> file_;
    std::size_t recordLength_;
};

class Win32ByteFile final : public ByteFile {
public:
    explicit Win32ByteFile(std::shared_ptr<OpenFile> file) : file_(std::move(file)) {}
    ~Win32ByteFile() override { file_->close(); }

    void write(std::int64_t position, std::span<const std::uint8_t> data) override {
        file_->handle();
        // A unit of 1 makes position 1 the file's first byte; a position below 1 fails with
        // BadRecordNumber here too.
        file_->writeAt(offsetOf(position, 1), data);
    }
    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        file_->handle();
        // Unlike a record read, a short read is told by the count, and nothing here clears the
        // rest of the buffer.
        return file_->readAt(offsetOf(position, 1), buffer);
    }
    std::int64_t length() override { return file_->length(); }
    void flush() override { file_->flush(); }
    void close() override { file_->close(); }
    bool isOpen() const override { return file_->isOpen(); }

private:
    std::shared_ptr<OpenFile> file_;
};

class Win32ReadOnlyFile final : public ReadOnlyFile {
public:
    explicit Win32ReadOnlyFile(std::shared_ptr<OpenFile> file) : file_(std::move(file)) {}
    ~Win32ReadOnlyFile() override { file_->close(); }

    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        file_->handle();
        return file_->readAt(offsetOf(position, 1), buffer);
    }
    std::int64_t length() override { return file_->length(); }
    // Asked of the open handle, not of a path, so the answer stays with the opened file even if
    // its name changes.
    std::uint32_t attributes() override { return attributesOfOpened(file_->handle()); }
    void close() override { file_->close(); }
    bool isOpen() const override { return file_->isOpen(); }

private:
    std::shared_ptr<OpenFile> file_;
};

class Win32OutputFile final : public OutputFile {
public:
    explicit Win32OutputFile(std::shared_ptr<OpenFile> file) : file_(std::move(file)) {}
    ~Win32OutputFile() override { file_->close(); }
    void close() override { file_->close(); }

private:
    std::shared_ptr<OpenFile> file_;
};

}  // namespace

// The record length must not be zero, because the file divides by it.
std::unique_ptr<RecordFile> makeRecordFile(std::shared_ptr<OpenFile> file, std::size_t recordLength) {
    return std::make_unique<Win32RecordFile>(std::move(file), recordLength);
}

std::unique_ptr<ByteFile> makeByteFile(std::shared_ptr<OpenFile> file) {
    return std::make_unique<Win32ByteFile>(std::move(file));
}

std::unique_ptr<ReadOnlyFile> makeReadOnlyFile(std::shared_ptr<OpenFile> file) {
    return std::make_unique<Win32ReadOnlyFile>(std::move(file));
}

std::uint32_t reportedAttributes(DWORD attributes, DWORD names) {
    // Bits outside this mask, such as the compressed one, are dropped. An archive file with two
    // names keeps its archive bit and gains kAttrOtherNames.
    std::uint32_t reported = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                           FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DEVICE |
                                           FILE_ATTRIBUTE_REPARSE_POINT);
    // A folder's names are no hard links.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && names > 1) reported |= kAttrOtherNames;
    return reported;
}

std::uint32_t attributesOfOpened(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) failWithLastError();
    return reportedAttributes(information.dwFileAttributes, information.nNumberOfLinks);
}

std::unique_ptr<OutputFile> makeOutputFile(std::shared_ptr<OpenFile> file) {
    return std::make_unique<Win32OutputFile>(std::move(file));
}

}  // namespace platform::win32
