#include "common/data_layout.hpp"

namespace renovex {

DataLayout layoutOf(const ConvertedFile& file, std::int64_t length) {
    if (length <= 0) return DataLayout::Either;
    const auto oldLength = static_cast<std::int64_t>(file.oldLength);
    const auto newLength = static_cast<std::int64_t>(file.newLength);
    // A single-record file is written as exactly one record, whatever the old file held.
    const bool single = file.records == RecordsIn::One;
    const bool isOld = length % oldLength == 0;
    const bool isNew = single ? length == newLength : length % newLength == 0;
    if (isOld && isNew) return DataLayout::Either;
    if (isOld) return DataLayout::Old;
    if (isNew) return DataLayout::New;
    return DataLayout::Neither;
}

bool pointsIntoMemos(const ConvertedFile& file) {
    return file.freeTextWidth > 0;
}

}  // namespace renovex
