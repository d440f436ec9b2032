/*
 * Rewrites Windows-shaped paths as host paths by text alone, without looking at the disk.
 * hostPathFor rebuilds a path that belongs to a drive below driveRoot from the parts
 * driveComponents gives; other paths keep their shape apart from separators and drive letter.
 * splitLast cuts a host path at its last slash.
 */
#include "posix_file_paths.hpp"

#include <cctype>
#include <vector>

namespace platform::posixfs {
namespace {

bool hasDriveLetter(const std::string& path) {
    // isalpha is undefined for negative values, which a plain char may hold.
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

// Components of a drive-relative path, with "." dropped and ".." stopping at
// the drive's root.
std::vector<std::string> driveComponents(const std::string& slashed) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        std::string part = slashed.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        // After the last part start is size + 1, which ends the loop.
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string hostPathFor(const std::string& driveRoot, const std::string& path) {
    const bool hadDrive = hasDriveLetter(path);
    std::string rest = hadDrive ? path.substr(2) : path;
    // Noted before the conversion below, which would make it look like a host path's leading
    // slash.
    const bool beganWithBackslash = !rest.empty() && rest.front() == '\\';
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    if (!driveRoot.empty() && (hadDrive || beganWithBackslash)) {
        // With driveRoot /srv/c, C:\a\..\..\b becomes /srv/c/b.
        std::string result = driveRoot;
        while (result.size() > 1 && result.back() == '/') result.pop_back();
        for (const std::string& part : driveComponents(rest)) {
            if (result.empty() || result.back() != '/') result += '/';
            result += part;
        }
        // A trailing separator names the folder itself; keep it for callers
        // that mean "this folder".
        if (!rest.empty() && rest.back() == '/' && result.back() != '/') result += '/';
        return result;
    }
    // "C:data" becomes "/data".
    if (hadDrive && (rest.empty() || rest.front() != '/')) rest.insert(rest.begin(), '/');
    return rest;
}

SplitPath splitLast(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return {".", hostPath};
    // The root's slash stays, or the folder would be empty.
    if (slash == 0) return {"/", hostPath.substr(1)};
    return {hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

}  // namespace platform::posixfs
