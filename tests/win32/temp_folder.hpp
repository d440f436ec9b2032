#pragma once
// A fresh folder below the user's temporary folder, removed with everything
// in it (hidden, system and read-only entries included) when the test ends.
#include "win32_api.hpp"

#include <filesystem>
#include <string>

#include "wide_text.hpp"

namespace win32_tests {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's path as the core writes paths: UTF-8 with backslashes.
    std::string text() const { return platform::win32::narrow(path_.wstring()); }

    // Makes a file with the given bytes (folders on the way included).
    std::filesystem::path makeFile(const std::wstring& relative, const std::string& bytes = "x") const;
    std::filesystem::path makeFolder(const std::wstring& relative) const;

private:
    std::filesystem::path path_;
};

std::string readAll(const std::filesystem::path& file);

// A path this process can open: a Unix path (a build product seen from Wine)
// becomes its DOS name; anything else is kept.
std::wstring hostPath(const std::string& path);

}  // namespace win32_tests
