#include "common/file_names.hpp"

namespace renovex {

bool fileExists(platform::FileSystem& files, const std::string& path) {
    return !files.list(path, false).empty();
}

}  // namespace renovex
