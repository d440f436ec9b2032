#include "posix_file_listing.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "posix_file_errors.hpp"
#include "posix_file_paths.hpp"

namespace platform::posixfs {
namespace {

// Code points of a UTF-8 text, folded to lower case for ASCII and Latin-1;
// a byte that starts no valid sequence stands for itself.
std::u32string foldedCodePoints(std::string_view text) {
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xC0 && lead < 0xE0) length = 2;
        else if (lead >= 0xE0 && lead < 0xF0) length = 3;
        else if (lead >= 0xF0 && lead < 0xF8) length = 4;
        bool valid = length > 1 && i + length <= text.size();
        if (valid) {
            code = lead & (0x7Fu >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0u) != 0x80u) {
                    valid = false;
                    break;
                }
                code = (code << 6) | (next & 0x3Fu);
            }
        }
        if (!valid) {
            code = lead;
            length = 1;
        }
        if ((code >= U'A' && code <= U'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) code += 0x20;
        result.push_back(code);
        i += length;
    }
    return result;
}

bool matchFolded(std::u32string_view pattern, std::u32string_view name) {
    // Greedy matching with one backtrack point per '*': linear in practice.
    std::size_t p = 0, n = 0, starP = std::u32string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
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
    const std::u32string foldedPattern = foldedCodePoints(pattern);
    const std::u32string foldedName = foldedCodePoints(name);
    if (matchFolded(foldedPattern, foldedName)) return true;
    const std::u32string_view view = foldedPattern;
    if (view.size() >= 2 && view.substr(view.size() - 2) == U".*" &&
        foldedName.find(U'.') == std::u32string::npos) {
        return matchFolded(view.substr(0, view.size() - 2), foldedName);
    }
    return false;
}

std::vector<std::string> listMatching(const std::string& hostPattern, bool includeFolders) {
    const SplitPath split = splitLast(hostPattern);
    const std::string pattern = split.name.empty() ? std::string("*") : split.name;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(split.folder.c_str()));
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        raiseErrno(errno);
    }
    std::vector<std::string> names;
    for (;;) {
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
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, 0) != 0) continue;  // vanished or dangling
        if (S_ISREG(info.st_mode) || (includeFolders && S_ISDIR(info.st_mode))) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform::posixfs
