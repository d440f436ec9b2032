/*
 * Takes a snapshot of a folder as a map from file name to bytes and compares two snapshots by
 * name.
 */
#include "support/folder_bytes.hpp"

#include <fstream>
#include <iterator>

namespace testsupport {

FolderBytes filesIn(const std::filesystem::path& folder, bool withRecords) {
    FolderBytes files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!withRecords && name.starts_with("Renovex") && name.ends_with(".log")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::string differences(const FolderBytes& found, const FolderBytes& expected) {
    std::string names;
    for (const auto& [name, bytes] : found) {
        // The count comes first because at() throws for a name the other folder lacks.
        if (expected.count(name) == 0 || expected.at(name) != bytes) names += name + " ";
    }
    for (const auto& [name, bytes] : expected) {
        // Names present in both were compared above. With found {A, B}, expected {B, C} and equal
        // B, the result is "A (missing C) ".
        if (found.count(name) == 0) names += "(missing " + name + ") ";
    }
    return names;
}

}  // namespace testsupport
