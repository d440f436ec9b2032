/*
 * Judges from a file's length alone whether it holds old or new records, and finds a file's
 * description by its name and its conversion pass by its base name.
 */
#include "conversion/data_layout.hpp"

#include "conversion/conversion_driver.hpp"

namespace renovex {

namespace {

const PassDefinition* passOf(const ConvertedDataFile& file) {
    for (const PassDefinition& pass : conversionPasses()) {
        if (pass.baseName == file.base) return &pass;
    }
    return nullptr;
}

}  // namespace

DataLayout layoutOf(const ConvertedDataFile& file, std::int64_t length) {
    // An empty file would divide evenly by both record lengths, so it proves neither layout.
    if (length <= 0) return DataLayout::Either;
    const auto oldLength = static_cast<std::int64_t>(file.oldLength);
    const auto newLength = static_cast<std::int64_t>(file.newLength);
    const PassDefinition* pass = passOf(file);
    // A single-record pass writes exactly one record, whatever the old file held.
    const bool single = pass != nullptr && pass->shape == PassShape::SingleRecord;
    const bool isOld = length % oldLength == 0;
    const bool isNew = single ? length == newLength : length % newLength == 0;
    // Some lengths fit both layouts: with records of 254 and 258 bytes, 32766 bytes are 129 old
    // records or 127 new ones.
    if (isOld && isNew) return DataLayout::Either;
    if (isOld) return DataLayout::Old;
    if (isNew) return DataLayout::New;
    return DataLayout::Neither;
}

const ConvertedDataFile* convertedDataFileNamed(std::string_view name) {
    for (const ConvertedDataFile& file : convertedDataFiles()) {
        if (file.name == name) return &file;
    }
    return nullptr;
}

bool pointsIntoMemos(const ConvertedDataFile& file) {
    // A file that has no pass counts as having no memo numbers.
    const PassDefinition* pass = passOf(file);
    return pass != nullptr && pass->freeTextWidth > 0;
}

}  // namespace renovex
