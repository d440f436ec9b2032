#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "common/folder_path.hpp"

namespace renovex {

// The folder the store's program is installed in, as the operator chose it.
// Every file of the installation, and the run record, is named through it.
class InstallationFolder {
public:
    InstallationFolder() = default;
    explicit InstallationFolder(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return fileInFolder(path_, name); }

private:
    std::string path_;
};

}  // namespace renovex
