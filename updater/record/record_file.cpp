/*
 * Keeps the run record as one growing text, either in a file of the installation folder or in a
 * string when no folder was given. Whether the folder is set decides which of the two each method
 * works on. Appending looks at the last byte already there before writing, so new lines start on a
 * line of their own.
 */
#include "record/record_file.hpp"

#include <cstdint>
#include <span>
#include <vector>

#include "common/file_names.hpp"
#include "record/record_events.hpp"
#include "common/update_files.hpp"

namespace renovex {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

RecordFile::RecordFile(platform::FileSystem& files, InstallationFolder installationFolder)
    : files_(files), folder_(std::move(installationFolder)) {}

RecordFile::RecordFile(platform::FileSystem& files) : files_(files) {}

std::string RecordFile::path() const {
    // The text for a record without a folder is for display and names no file, so exists() checks
    // the folder before it uses the path.
    return folder_ ? folder_->file(kRunRecordFileName) : std::string("(memória)");
}

bool RecordFile::exists() {
    return folder_ && pathExists(files_, path());
}

std::string RecordFile::readText() {
    if (!folder_) return memory_;
    std::string text;
    if (!exists()) return text;
    auto file = files_.openForReading(path());
    std::vector<std::uint8_t> chunk(kReadChunk);
    // Positions in the file count from 1: after a first read of 65536 bytes the next one starts at
    // 65537.
    std::int64_t position = 1;
    for (;;) {
        const std::size_t got = file->read(position, chunk);
        if (got == 0) break;
        text.append(reinterpret_cast<const char*>(chunk.data()), got);
        position += static_cast<std::int64_t>(got);
    }
    file->close();
    return text;
}

// Only a platform::Failure becomes a returned value; any other exception still reaches the caller.
std::optional<platform::Failure> RecordFile::append(const std::string& lines) {
    try {
        appendToTheDisk(lines);
    } catch (const platform::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

void RecordFile::appendToTheDisk(const std::string& lines) {
    if (!folder_) {
        if (!memory_.empty() && memory_.back() != '\n') memory_ += '\n';
        memory_ += lines;
        return;
    }
    // Asked before the open, which may itself make the file and so hide that it was new.
    const bool created = !exists();
    auto file = files_.openByteFile(path());
    std::string bytes = lines;
    const std::int64_t length = file->length();
    if (length > 0) {
        // A line torn by a crash is ended first, so that it stays a line of
        // its own (rejected by its checksum) and never swallows this one; the
        // mark after it tells a reader it is torn, not damaged.
        std::uint8_t last[1] = {0};
        file->read(length, last);
        if (last[0] != '\n') bytes = "\n" + record::format(record::Cortada{}) + "\n" + bytes;
    }
    // With 120 bytes in the file, the last byte is read at 120 and the new ones go in from 121.
    file->write(length + 1, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    file->flush();
    file->close();
    if (created) files_.syncFolder(folder_->path());
}

}  // namespace renovex
