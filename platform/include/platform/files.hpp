#pragma once
// The file system. Paths are UTF-8 texts as the core forms them: a folder
// path followed by a name that begins with a backslash. Names are found
// without regard to case, as on Windows: an existing file whose name differs
// only in case is that file; a new file gets the name as written. A link
// under a name is never followed to open, create, truncate or replace a
// file (the operation fails with 75), and listings leave links out. Every
// operation that fails raises a Failure (53 file not found, 58 file already
// exists, 70 permission denied, 61 disk full, ...).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace platform {

// When a file was last written: seconds since 1970 (UTC) to compare times,
// and the computer's local day and time to show one.
struct WriteTime {
    std::int64_t seconds = 0;
    CalendarDate day;
    int hour = 0;
    int minute = 0;
    friend bool operator==(const WriteTime&, const WriteTime&) = default;
};

// Attribute bits as the platform reports them.
constexpr std::uint32_t kAttrReadOnly = 1;
constexpr std::uint32_t kAttrHidden = 2;
constexpr std::uint32_t kAttrSystem = 4;
constexpr std::uint32_t kAttrDirectory = 16;
constexpr std::uint32_t kAttrArchive = 32;
// Not an ordinary file: a device, a pipe or a socket.
constexpr std::uint32_t kAttrDevice = 64;
// A link (symbolic link, junction, other reparse point) in place of a file.
constexpr std::uint32_t kAttrReparsePoint = 1024;
// The file has other names as well (hard links): what is written under one
// name shows under the others, which may lie outside the folder. No Windows
// attribute: the platform's own bit.
constexpr std::uint32_t kAttrOtherNames = 0x80000000u;

// A file of fixed-length records numbered from 1. Closing happens on
// destruction at the latest; an operation on a closed file fails with 52.
class RecordFile {
public:
    virtual ~RecordFile() = default;
    virtual std::size_t recordLength() const = 0;
    // Reads record n into buffer (recordLength() bytes). Bytes of the record
    // that lie beyond the end of the file read as zero.
    virtual void read(std::int64_t record, std::span<std::uint8_t> buffer) = 0;
    // Writes record n; writing beyond the end extends the file.
    virtual void write(std::int64_t record, std::span<const std::uint8_t> data) = 0;
    // Records first, first + 1, ... at once: buffer and data hold a whole
    // number of records (else 5). A failure may leave part of a write done.
    virtual void readRecords(std::int64_t first, std::span<std::uint8_t> buffer) = 0;
    virtual void writeRecords(std::int64_t first, std::span<const std::uint8_t> data) = 0;
    virtual std::int64_t length() = 0;
    // Pushes everything written so far to the disk.
    virtual void flush() = 0;
    virtual void close() = 0;
    // False once closed, by close() or by the file system closing every open file.
    virtual bool isOpen() const = 0;
};

// A file of bytes addressed by 1-based position.
class ByteFile {
public:
    virtual ~ByteFile() = default;
    virtual void write(std::int64_t position, std::span<const std::uint8_t> data) = 0;
    // Reads from position into buffer; the count read, short at the end of the file.
    virtual std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) = 0;
    virtual std::int64_t length() = 0;
    // Pushes everything written so far to the disk.
    virtual void flush() = 0;
    virtual void close() = 0;
    // False once closed, by close() or by the file system closing every open file.
    virtual bool isOpen() const = 0;
};

// A file opened only to read: nothing is created, nothing written, so a
// read-only file (a package on a CD) opens as well.
class ReadOnlyFile {
public:
    virtual ~ReadOnlyFile() = default;
    // Reads from 1-based position into buffer; the count read, short at the end of the file.
    virtual std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) = 0;
    virtual std::int64_t length() = 0;
    // The attributes of the file opened (kAttrReadOnly, kAttrOtherNames,
    // ...), whatever its name holds by now.
    virtual std::uint32_t attributes() = 0;
    virtual void close() = 0;
    // False once closed, by close() or by the file system closing every open file.
    virtual bool isOpen() const = 0;
};

// A file opened for sequential writing (created, or emptied when present).
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void close() = 0;
};

// A folder held for one run alone; let go on destruction, and by the system
// when the program ends in any way, a crash included.
class FolderHold {
public:
    virtual ~FolderHold() = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens (creating when absent) a record file. With emptyFirst an existing
    // file is emptied as it is opened.
    virtual std::unique_ptr<RecordFile> openRecordFile(const std::string& path, std::size_t recordLength,
                                                       bool emptyFirst = false) = 0;
    virtual std::unique_ptr<ByteFile> openByteFile(const std::string& path) = 0;
    virtual std::unique_ptr<OutputFile> openForOutput(const std::string& path) = 0;
    // Opens an existing file only to read: 53 when missing (nothing is
    // created), 75 for a link, a folder or a device under the name.
    virtual std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) = 0;
    // Length in bytes of a file that need not be open; 53 when missing.
    virtual std::int64_t fileLength(const std::string& path) = 0;
    // 53 when missing.
    virtual void remove(const std::string& path) = 0;
    // 53 when the source is missing, 58 when the new name exists.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Replaces the target; 53 when the source is missing, 70 when the target
    // is read-only. The copy is an ordinary file this program may write,
    // even from a read-only source (a package on a CD).
    virtual void copy(const std::string& from, const std::string& to) = 0;
    // The same from a file already open: its bytes from the first, whatever
    // its name holds by now.
    virtual void copyFrom(ReadOnlyFile& source, const std::string& to) = 0;
    // Names (without folder) of the entries matching the pattern: a folder
    // path and a last component that may hold * and ?. Ordinary files only
    // (not hidden, not system), plus folders when asked. Nothing found: empty.
    virtual std::vector<std::string> list(const std::string& pattern, bool includeFolders) = 0;
    // 53 when the path does not exist.
    virtual std::uint32_t attributes(const std::string& path) = 0;
    // When the file was last written; 53 when missing.
    virtual WriteTime lastWritten(const std::string& path) = 0;
    // Cuts a file back to length bytes (a longer length changes nothing); 53 when missing.
    virtual void truncate(const std::string& path, std::int64_t length) = 0;
    // Puts the folder's own changes (names created, renamed, deleted) on the disk.
    virtual void syncFolder(const std::string& folder) = 0;
    // Closes every file this file system has open.
    virtual void closeAll() = 0;
    // Bytes this program may still write on the drive that holds the folder
    // (quotas included); 76 when the folder is not there.
    virtual std::int64_t freeSpace(const std::string& folder) = 0;
    // Whether another program holds the file open now, so that renaming or
    // replacing it would fail or pull it from under that program. A missing
    // file is in no one's use. Ask while this program holds none of them:
    // on Windows its own open handles count as well.
    virtual bool inUse(const std::string& path) = 0;
    // Takes the folder for this run alone, against every other program (and
    // every other hold in this one) that asks for it the same way; nothing
    // when another holds it now. Never waits.
    virtual std::unique_ptr<FolderHold> holdFolder(const std::string& folder) = 0;
};

}  // namespace platform
