#pragma once
// The run record's file, Renovex.log in the installation folder (or a text
// kept in memory, for a procedure run on its own): read whole, and appended
// to with the lines put on the disk before the append returns. It asks no
// one anything: an append that fails says so, and its caller decides.
#include <optional>
#include <string>

#include "common/installation_folder.hpp"
#include "platform/failure.hpp"
#include "platform/files.hpp"

namespace renovex {

class RecordFile {
public:
    // The record in the installation folder.
    RecordFile(platform::FileSystem& files, InstallationFolder installationFolder);
    // A record kept in memory only.
    explicit RecordFile(platform::FileSystem& files);

    // The record's text; empty when there is none. Reading failures reach the caller.
    std::string readText();
    bool exists();
    std::string path() const;
    // The lines as written, for a record kept in memory.
    const std::string& memoryText() const { return memory_; }

    // Appends whole lines (each ending in "\n"), ending a torn last line
    // first, and puts them on the disk; the folder too when this made the
    // file. The failure, when they could not be: nothing was promised.
    std::optional<platform::Failure> append(const std::string& lines);

private:
    void appendToTheDisk(const std::string& lines);

    platform::FileSystem& files_;
    std::optional<InstallationFolder> folder_;
    std::string memory_;
};

}  // namespace renovex
