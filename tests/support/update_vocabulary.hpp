#pragma once
// Lists the tests take from the updater's description of its files, so that
// a file added there is checked everywhere without a list to keep by hand.
#include <string>
#include <utility>
#include <vector>

#include "common/update_files.hpp"

namespace testsupport {

// Every file whose original the update keeps under a backup name: the
// converted files, then the files the program replacement sets aside.
inline const std::vector<std::pair<std::string, std::string>>& originalsAndBackups() {
    static const std::vector<std::pair<std::string, std::string>> all = [] {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) pairs.emplace_back(file.name, file.backup());
        for (const renovex::SetAsideFileName& file : renovex::kSetAsideFiles) pairs.emplace_back(file.name, file.backup);
        return pairs;
    }();
    return all;
}

// The converted files' names, in the order they are converted.
inline const std::vector<std::string>& convertedNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) all.emplace_back(file.name);
        return all;
    }();
    return names;
}

}  // namespace testsupport
