// The Windows file system: wide-character calls on the core's paths, system
// errors turned into the runtime's error numbers.
#include "win32_api.hpp"

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "drive_root.hpp"
#include "file_objects.hpp"
#include "open_file.hpp"
#include "platform/failure.hpp"
#include "platform/native.hpp"
#include "system_errors.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kCopyChunk = 64 * 1024;
// Opens the name itself, a link included, never what a link leads to; a
// link or folder under the name is refused (75): no file is read or written
// through it.
UniqueHandle openHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    // Read access to the attributes as well, to look at what was opened.
    UniqueHandle handle =
        adopt(CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) failWithLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.get(), &information)) failWithLastError();
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        throw Failure(ErrorNumber::PathFileAccessError);
    }
    return handle;
}

// The attributes of the name itself; nothing when it is missing.
std::optional<DWORD> attributesOf(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    failWith(error);
}

// How many names the file has; 1 when it cannot be opened even to look at
// it (the run's own opens then fail on it as well).
DWORD namesOf(const std::wstring& path) {
    const UniqueHandle handle = adopt(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle || !GetFileInformationByHandle(handle.get(), &information)) return 1;
    return information.nNumberOfLinks;
}

// A file written beside its target, deleted unless it was moved over it.
class CopyBeside {
public:
    explicit CopyBeside(std::wstring path) : path_(std::move(path)) {
        // A copy cut short, or a link, under the name goes first.
        DeleteFileW(path_.c_str());
        UniqueHandle handle = adopt(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) failWithLastError();
        file_ = std::make_unique<OpenFile>(std::move(handle));
    }
    CopyBeside(const CopyBeside&) = delete;
    CopyBeside& operator=(const CopyBeside&) = delete;
    ~CopyBeside() {
        file_.reset();
        if (!moved_) DeleteFileW(path_.c_str());
    }

    OpenFile& file() { return *file_; }
    // Flushed and closed, then put in the target's place in one step.
    void moveOver(const std::wstring& target) {
        file_->flush();
        file_.reset();
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWithLastError();
        moved_ = true;
    }

private:
    std::wstring path_;
    std::unique_ptr<OpenFile> file_;
    bool moved_ = false;
};

// The folder's semaphore, taken while the hold lasts.
class HeldFolder final : public FolderHold {
public:
    explicit HeldFolder(UniqueHandle semaphore) : semaphore_(std::move(semaphore)) {}
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder() override { ReleaseSemaphore(semaphore_.get(), 1, nullptr); }

private:
    UniqueHandle semaphore_;
};

std::wstring hex8(DWORD value) {
    std::wstring digits(8, L'0');
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, value >>= 4) {
        *digit = L"0123456789abcdef"[value & 0xF];
    }
    return digits;
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// "Dir" habits: a pattern ending in a separator lists the whole folder.
std::wstring searchPattern(std::wstring pattern) {
    if (!pattern.empty() && (pattern.back() == L'\\' || pattern.back() == L':')) pattern += L'*';
    return pattern;
}

bool listed(const WIN32_FIND_DATAW& entry, bool includeFolders) {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") return false;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return false;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return includeFolders;
    // A link is no file of the folder's own.
    return (entry.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

class Win32FileSystem final : public FileSystem {
public:
    explicit Win32FileSystem(const std::string& driveRoot) : root_(driveRoot) {}
    ~Win32FileSystem() override { table_.closeAll(); }

    std::unique_ptr<RecordFile> openRecordFile(const std::string& path, std::size_t recordLength,
                                               bool emptyFirst) override {
        if (recordLength == 0) throw Failure(ErrorNumber::InvalidCall);
        UniqueHandle handle =
            openHandle(root_.nativePath(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       OPEN_ALWAYS);
        // Emptied through the open handle: CREATE_ALWAYS would refuse a hidden file.
        if (emptyFirst && !SetEndOfFile(handle.get())) failWithLastError();
        return makeRecordFile(table_.add(std::move(handle)), recordLength);
    }

    std::unique_ptr<ByteFile> openByteFile(const std::string& path) override {
        UniqueHandle handle = openHandle(root_.nativePath(path), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
        return makeByteFile(table_.add(std::move(handle)));
    }

    std::unique_ptr<OutputFile> openForOutput(const std::string& path) override {
        UniqueHandle handle = openHandle(root_.nativePath(path), GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
        if (!SetEndOfFile(handle.get())) failWithLastError();
        return makeOutputFile(table_.add(std::move(handle)));
    }

    std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) override {
        // Writers may share it: the update's own open files are written
        // while it reads others; the in-use check keeps other programs off.
        UniqueHandle handle = openHandle(root_.nativePath(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         OPEN_EXISTING);
        return makeReadOnlyFile(table_.add(std::move(handle)));
    }

    std::int64_t fileLength(const std::string& path) override {
        // Through a handle, so a file that is open for writing reports its
        // current length.
        UniqueHandle handle = openHandle(root_.nativePath(path), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING);
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle.get(), &size)) failWithLastError();
        return size.QuadPart;
    }

    void remove(const std::string& path) override {
        if (!DeleteFileW(root_.nativePath(path).c_str())) failWithLastError();
    }

    void rename(const std::string& from, const std::string& to) override {
        // Never replaces an existing target; the new name is on the disk
        // before the call returns.
        if (!MoveFileExW(root_.nativePath(from).c_str(), root_.nativePath(to).c_str(), MOVEFILE_WRITE_THROUGH))
            failWithLastError();
    }

    void copy(const std::string& from, const std::string& to) override {
        // Read through a handle of its own rather than CopyFile: never
        // through a link, and the copy is a new ordinary file, not read-only
        // as a source on a CD is (CopyFile would keep that attribute).
        OpenFile source(openHandle(root_.nativePath(from), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   OPEN_EXISTING));
        writeCopy(root_.nativePath(to), [&](std::int64_t offset, std::span<std::uint8_t> buffer) {
            return source.readAt(offset, buffer);
        });
    }

    void copyFrom(ReadOnlyFile& source, const std::string& to) override {
        writeCopy(root_.nativePath(to), [&](std::int64_t offset, std::span<std::uint8_t> buffer) {
            return source.read(offset + 1, buffer);
        });
    }

    void truncate(const std::string& path, std::int64_t length) override {
        UniqueHandle handle = openHandle(root_.nativePath(path), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                         OPEN_EXISTING);
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle.get(), &size)) failWithLastError();
        if (size.QuadPart <= length) return;
        LARGE_INTEGER target{};
        target.QuadPart = length;
        if (!SetFilePointerEx(handle.get(), target, nullptr, FILE_BEGIN) || !SetEndOfFile(handle.get()) ||
            !FlushFileBuffers(handle.get()))
            failWithLastError();
    }

    // Renames are written through and files flushed one by one; NTFS keeps
    // its folders in its own journal.
    void syncFolder(const std::string&) override {}

    std::vector<std::string> list(const std::string& pattern, bool includeFolders) override {
        std::vector<std::string> names;
        if (pattern.empty()) return names;
        WIN32_FIND_DATAW entry{};
        HANDLE found = FindFirstFileW(searchPattern(root_.nativePath(pattern)).c_str(), &entry);
        UniqueFind search(found == INVALID_HANDLE_VALUE ? nullptr : found);
        if (!search) {
            const DWORD error = GetLastError();
            // Nothing can match below a file, in a missing folder or under a
            // name the file system cannot hold: an empty listing.
            if (isMissing(error) || error == ERROR_NO_MORE_FILES || error == ERROR_DIRECTORY ||
                error == ERROR_INVALID_NAME) {
                return names;
            }
            failWith(error);
        }
        do {
            if (listed(entry, includeFolders)) names.push_back(narrow(entry.cFileName));
        } while (FindNextFileW(search.get(), &entry));
        const DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES) failWith(error);
        return names;
    }

    std::uint32_t attributes(const std::string& path) override {
        const std::wstring native = root_.nativePath(path);
        const auto attributes = attributesOf(native);
        if (!attributes) throw Failure(ErrorNumber::FileNotFound);
        // Only an ordinary file's other names are looked for: a link's or a
        // device's are refused as such already.
        const bool ordinary = (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                              FILE_ATTRIBUTE_DEVICE)) == 0;
        return reportedAttributes(*attributes, ordinary ? namesOf(native) : 1);
    }

    WriteTime lastWritten(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(root_.nativePath(path).c_str(), GetFileExInfoStandard, &data)) failWithLastError();
        // FILETIME counts 100 ns from 1601; the difference to 1970 in those units.
        constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;
        const std::uint64_t ticks =
            (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
        WriteTime written;
        written.seconds = static_cast<std::int64_t>(ticks / 10000000ull) - static_cast<std::int64_t>(kTicksTo1970 / 10000000ull);
        FILETIME local{};
        SYSTEMTIME parts{};
        if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &parts)) {
            written.day = CalendarDate{parts.wYear, parts.wMonth, parts.wDay};
            written.hour = parts.wHour;
            written.minute = parts.wMinute;
        }
        return written;
    }

    void closeAll() override { table_.closeAll(); }

    std::int64_t freeSpace(const std::string& folder) override {
        std::wstring path = root_.nativePath(folder);
        // A share's root is named with its final separator.
        if (!path.empty() && path.back() != L'\\') path += L'\\';
        ULARGE_INTEGER available{};
        if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) failWithLastError();
        return static_cast<std::int64_t>(available.QuadPart);
    }

    bool inUse(const std::string& path) override {
        // Sharing nothing, the open succeeds only when no other handle is
        // open on the file; it is closed at once.
        const UniqueHandle handle =
            adopt(CreateFileW(root_.nativePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (handle) return false;
        const DWORD error = GetLastError();
        // Anything else (missing, access refused) is no sign of another program.
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }

    std::unique_ptr<FolderHold> holdFolder(const std::string& folder) override {
        // A semaphore of one named after the folder's identity on its volume,
        // so that every name leading to the folder (case, short names, links)
        // meets the same one. It leaves nothing in the folder, and the system
        // lets go of it when the program ends in any way.
        const UniqueHandle folderHandle = adopt(CreateFileW(root_.nativePath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                                            kShareAll, nullptr, OPEN_EXISTING,
                                                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folderHandle) {
            const DWORD error = GetLastError();
            if (isMissing(error)) throw Failure(ErrorNumber::PathNotFound);
            failWith(error);
        }
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(folderHandle.get(), &information)) failWithLastError();
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) throw Failure(ErrorNumber::PathNotFound);
        // Global: a run in another user's session holds the same folder.
        const std::wstring name = L"Global\\Renovex-folder-" + hex8(information.dwVolumeSerialNumber) + L"-" +
                                  hex8(information.nFileIndexHigh) + hex8(information.nFileIndexLow);
        UniqueHandle semaphore = adopt(CreateSemaphoreW(nullptr, 1, 1, name.c_str()));
        if (!semaphore) {
            // Made by a run of another user, whose object this one may not open.
            if (GetLastError() == ERROR_ACCESS_DENIED) return nullptr;
            failWithLastError();
        }
        const DWORD taken = WaitForSingleObject(semaphore.get(), 0);
        if (taken == WAIT_TIMEOUT) return nullptr;
        if (taken != WAIT_OBJECT_0) failWithLastError();
        return std::make_unique<HeldFolder>(std::move(semaphore));
    }

private:
    // Replaces the target by what read(offset, buffer) gives.
    template <class Read>
    static void writeCopy(const std::wstring& target, Read&& read) {
        if (const auto attributes = attributesOf(target)) {
            // A link under the target's name goes, never written through; a
            // read-only target stays, as CopyFile leaves one on Windows (Wine
            // run by root would replace it).
            if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                if (!DeleteFileW(target.c_str())) failWithLastError();
            } else if (*attributes & FILE_ATTRIBUTE_DIRECTORY) {
                throw Failure(ErrorNumber::PathFileAccessError);
            } else if (*attributes & FILE_ATTRIBUTE_READONLY) {
                throw Failure(ErrorNumber::PermissionDenied);
            }
        }
        // Written beside the target and moved over it: a failed copy leaves
        // the target as it was, and the copy is on the disk before anything
        // relies on it.
        CopyBeside copy(target + L".copy-renovex");
        std::vector<std::uint8_t> buffer(kCopyChunk);
        for (std::int64_t offset = 0;;) {
            const std::size_t got = read(offset, std::span<std::uint8_t>(buffer));
            if (got == 0) break;
            copy.file().writeAt(offset, std::span<const std::uint8_t>(buffer.data(), got));
            offset += static_cast<std::int64_t>(got);
        }
        copy.moveOver(target);
    }

    DriveRoot root_;
    OpenFileTable table_;
};

}  // namespace
}  // namespace platform::win32

namespace platform {

std::unique_ptr<FileSystem> makeFileSystem(const std::string& driveRoot) {
    return std::make_unique<win32::Win32FileSystem>(driveRoot);
}

}  // namespace platform
