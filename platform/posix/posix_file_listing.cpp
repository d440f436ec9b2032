/*
 * Lists the names in a folder that fit a Windows-style pattern. listMatching splits off the last
 * component as the pattern, reads the folder entry by entry and tests each visible name with
 * matchesPattern, which folds case and leaves the wildcards to matchFolded. Only names that match
 * are then looked up on disk for their kind.
 */
#include "posix_file_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "posix_file_errors.hpp"
#include "posix_file_paths.hpp"
#include "posix_name_case.hpp"

namespace platform::posixfs {
namespace {

bool matchFolded(std::u32string_view pattern, std::u32string_view name) {
    // Greedy matching with one backtrack point per '*': linear in practice.
    std::size_t p = 0, n = 0, starP = std::u32string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            // The star matches nothing at first; its place and the name's are kept for a retry.
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            // On a mismatch the last star takes one more character. For "a*c" and "abc", c fails
            // against b, the star takes b, and c then matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
    const std::u32string foldedPattern = foldedName(pattern);
    const std::u32string folded = foldedName(name);
    if (matchFolded(foldedPattern, folded)) return true;
    const std::u32string_view view = foldedPattern;
    // Reached only when the full pattern failed: "a.*" finds "a.txt" above, and "a" here once ".*"
    // is cut off.
    if (view.size() >= 2 && view.substr(view.size() - 2) == U".*" &&
        folded.find(U'.') == std::u32string::npos) {
        return matchFolded(view.substr(0, view.size() - 2), folded);
    }
    return false;
}

std::vector<std::string> listMatching(const std::string& hostPattern, bool includeFolders) {
    const SplitPath split = splitLast(hostPattern);
    // A path ending in a slash has no last component and lists the whole folder.
    const std::string pattern = split.name.empty() ? std::string("*") : split.name;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(split.folder.c_str()));
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        raiseErrno(errno);
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) raiseErrno(errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;  // hidden, "." and ".."
        if (!matchesPattern(pattern, name)) continue;
        struct stat info {};
        // A link is no file of the folder's own; a link to a folder still
        // leads to a folder to choose.
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
        if (S_ISLNK(info.st_mode)) {
            // This second look follows the link and overwrites info with its target, so a link
            // leading nowhere is skipped.
            if (!includeFolders || ::fstatat(::dirfd(dir.get()), name.c_str(), &info, 0) != 0) continue;
            if (!S_ISDIR(info.st_mode)) continue;
        }
        if (S_ISREG(info.st_mode) || (includeFolders && S_ISDIR(info.st_mode))) names.push_back(name);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    // A plain name found twice is one file the folder holds under two names.
    if (names.size() > 1 && pattern.find_first_of("*?") == std::string::npos) {
        raiseSameNameTwice(split.folder, names[0], names[1]);
    }
    return names;
}

}  // namespace platform::posixfs
