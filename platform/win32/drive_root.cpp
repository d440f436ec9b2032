/*
 * Puts paths that start with a drive letter or a backslash below an optional root folder, and only
 * widens all others. The constructor strips the root's trailing separators so that nativePath can
 * add its own.
 */
#include "drive_root.hpp"

#include "wide_text.hpp"

namespace platform::win32 {
namespace {

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

DriveRoot::DriveRoot(std::string root) : root_(widen(root)) {
    while (!root_.empty() && (root_.back() == L'\\' || root_.back() == L'/')) root_.pop_back();
}

std::wstring DriveRoot::nativePath(const std::string& path) const {
    std::wstring wide = widen(path);
    if (root_.empty()) return wide;
    std::wstring rest;
    if (wide.size() >= 2 && isDriveLetter(wide[0]) && wide[1] == L':') {
        // With the root D:\t, both C:\a and C:a become D:\t\a.
        rest = wide.substr(2);
    } else if (!wide.empty() && wide[0] == L'\\') {
        rest = wide;
    } else {
        return wide;
    }
    if (rest.empty()) return root_;
    return rest.front() == L'\\' ? root_ + rest : root_ + L'\\' + rest;
}

}  // namespace platform::win32
