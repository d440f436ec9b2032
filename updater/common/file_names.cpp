/*
 * Answers from a folder's listing or an entry's attributes whether a name is taken and what kind
 * of file it is.
 */
#include "common/file_names.hpp"

#include "platform/failure.hpp"

namespace renovex {

bool fileExists(platform::FileSystem& files, const std::string& path) {
    return !files.list(path, false).empty();
}

bool pathExists(platform::FileSystem& files, const std::string& path) {
    try {
        files.attributes(path);
        return true;
    } catch (const platform::Failure& failure) {
        // Other errors escape, so a path that could not be examined never passes for a free one.
        if (failure.number() == platform::ErrorNumber::FileNotFound) return false;
        throw;
    }
}

bool isOrdinaryFile(std::uint32_t attributes) {
    return (attributes & (platform::kAttrReparsePoint | platform::kAttrDevice | platform::kAttrOtherNames)) == 0;
}

}  // namespace renovex
