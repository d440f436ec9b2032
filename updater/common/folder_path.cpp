/*
 * Joins folder and name with one added backslash, even when the folder already ends in one.
 */
#include "common/folder_path.hpp"

namespace renovex {

std::string fileInFolder(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '\\').append(name);
    return path;
}

}  // namespace renovex
