#pragma once
// What the way back (Desfaz) finds in the installation folder, looked at
// before it plans: under each name the plan may meet, what is there, or the
// failure met reading it. A failure is kept, not raised: whether it matters
// is the plan's to decide (a running program that cannot be read is no
// damage while its backup is the original).
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "common/installation_folder.hpp"
#include "common/resume_plan.hpp"
#include "record/run_record.hpp"
#include "platform/failure.hpp"
#include "platform/files.hpp"

namespace renovex {

// A read that failed, as the platform described it.
struct ReadFailure {
    platform::ErrorNumber number = platform::ErrorNumber::DeviceIoError;
    std::string description;
    friend bool operator==(const ReadFailure&, const ReadFailure&) = default;
};

// What one look at a name gave.
template <class Found>
using Looked = std::variant<Found, ReadFailure>;

template <class Found>
const ReadFailure* failureIn(const Looked<Found>& looked) {
    return std::get_if<ReadFailure>(&looked);
}

// Runs one look; a failure it meets is kept as what the look gave.
template <class Found, class Look>
Looked<Found> lookWith(Look look) {
    try {
        return look();
    } catch (const platform::Failure& failure) {
        return ReadFailure{failure.number(), failure.description()};
    }
}

// What a look found under a name. A name it left out is a fault of the
// program (std::logic_error), never taken for an absent file.
template <class Found>
const Looked<Found>& lookedUp(const std::map<std::string, Looked<Found>>& found, const std::string& name) {
    const auto entry = found.find(name);
    if (entry == found.end()) throw std::logic_error("the way back plans with a name it did not look at: " + name);
    return entry->second;
}

struct FolderSnapshot {
    // Read whole: absent, or the file's length and CRC-32.
    std::map<std::string, Looked<FileState>> contents;
    // Data files whose layout their length shows: absent, or the length.
    std::map<std::string, Looked<std::optional<std::int64_t>>> lengths;
    // Names a kept file would take (NAME.depois): whether one is there.
    std::map<std::string, Looked<bool>> taken;
};

// Looks at the names the record leads the plan to, as the plan would: a
// backup before its name, and no name whose file the plan never reads. A
// file that must be read under its name and cannot (Lumitape running) ends
// the look there, as it ends the plan.
FolderSnapshot takeFolderSnapshot(platform::FileSystem& files, const InstallationFolder& folder,
                                  const RecordedUpdate& recorded);

}  // namespace renovex
