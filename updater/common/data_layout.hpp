#pragma once
// Which layout a data file's length shows: a file is converted only while it
// holds the old one, whatever the run record says or leaves out.
#include <cstdint>
#include <string_view>

#include "common/update_files.hpp"

namespace renovex {

enum class DataLayout {
    Old,      // whole old records only: the file the update converts
    New,      // the new layout only: converted already
    Either,   // empty, or a whole number of both records: the length cannot tell
    Neither,  // a part record at the end: an old file with a damaged tail, as today
};

DataLayout layoutOf(const ConvertedFile& file, std::int64_t length);

// Whether the update's converted file keeps memo numbers (so it points into
// Memos.lpd and RegMemos.lpd).
bool pointsIntoMemos(const ConvertedFile& file);

}  // namespace renovex
