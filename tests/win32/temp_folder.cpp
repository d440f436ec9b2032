/*
 * Gives each test a directory of its own, fills it with files and reads files back. The
 * constructor claims the directory, makeFile and makeFolder build below it, and the destructor
 * deletes the tree, dropping errors. hostPath is independent of the class and turns narrow path
 * text into a wide one.
 */
#include "temp_folder.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace win32_tests {
namespace {

// Runs before remove_all because a read-only attribute can make Windows refuse a deletion. An
// error during the walk turns the iterator into the end iterator, which ends the loop.
void clearAttributes(const std::filesystem::path& root) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    for (unsigned attempt = 0;; ++attempt) {
        path_ = std::filesystem::path(base) /
                (L"win32-tests-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt));
        // Creation fails if the name exists, so success proves the folder is new. The process id
        // separates programs running side by side, the attempt number the folders of one process.
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        if (attempt > 1000) throw std::runtime_error("cannot make a temporary folder");
    }
}

TempFolder::~TempFolder() {
    clearAttributes(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::makeFile(const std::wstring& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

std::filesystem::path TempFolder::makeFolder(const std::wstring& relative) const {
    const auto folder = path_ / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring hostPath(const std::string& path) {
    using DosName = wchar_t*(CDECL*)(const char*);
    if (!path.empty() && path.front() == '/') {
        // Only Wine has this; it knows which drive shows the Unix folder.
        auto toDos = reinterpret_cast<DosName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        if (toDos) {
            // The name lies on the process heap, so it is copied before being freed. Null falls
            // through to plain widening.
            if (wchar_t* dos = toDos(path.c_str())) {
                std::wstring result(dos);
                HeapFree(GetProcessHeap(), 0, dos);
                return result;
            }
        }
    }
    return platform::win32::widen(path);
}

}  // namespace win32_tests
