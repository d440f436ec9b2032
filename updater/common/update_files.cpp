#include "common/update_files.hpp"

namespace renovex {

const ConvertedFile* convertedFileNamed(std::string_view name) {
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

const SetAsideFileName* setAsideFileNamed(std::string_view name) {
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

bool isNewDataFile(std::string_view name) {
    for (const char* file : kNewDataFiles) {
        if (name == file) return true;
    }
    return false;
}

bool isDeletableName(std::string_view name) {
    if (name == kCompressedProgramName || convertedFileNamed(name) != nullptr) return true;
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.backup() || name == file.temporary()) return true;
    }
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (name == file.backup) return true;
    }
    return false;
}

bool isTouchedName(std::string_view name) {
    return isDeletableName(name) || setAsideFileNamed(name) != nullptr || isNewDataFile(name);
}

}  // namespace renovex
