#include "posix_name_resolution.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "posix_file_errors.hpp"
#include "posix_file_table.hpp"
#include "posix_name_case.hpp"

namespace platform::posixfs {
namespace {

bool exists(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// The entries of a folder whose names match name without case, sorted. A
// folder that cannot be read gives none: the operation on the name as
// written then fails with the system's own reason. The entries are read into
// a buffer of this function's own: every operation looks a name up, and a
// directory stream would take a heap buffer each time.
std::vector<std::string> entriesNamed(const std::string& folder, std::string_view name) {
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return {};
    const std::u32string wanted = foldedName(name);
    std::vector<std::string> found;
    alignas(struct dirent64) std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t got = ::getdents64(dir.get(), buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const std::string_view candidate = entry->d_name;
            if (candidate == "." || candidate == "..") continue;
            if (matchesFoldedName(candidate, wanted)) found.emplace_back(candidate);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::string resolvedHostPath(const std::string& hostPath) {
    // Trailing separators name the folder itself; they stay as they are.
    std::size_t end = hostPath.size();
    while (end > 0 && hostPath[end - 1] == '/') --end;
    if (end == 0) return hostPath;
    const std::size_t slash = hostPath.rfind('/', end - 1);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string folder = hostPath.substr(0, nameStart);  // with its final '/', or empty
    const std::string name = hostPath.substr(nameStart, end - nameStart);
    // A folder that exists as written is taken as it is (the usual case, one
    // look); otherwise its own last name is looked up, and so on upwards.
    if (!folder.empty() && folder != "/" && !exists(folder)) folder = resolvedHostPath(folder);
    std::string result = folder;
    if (name == "." || name == "..") {
        result += name;
    } else {
        // The last name is always looked up, so that a second spelling of it is found.
        const std::vector<std::string> found = entriesNamed(folder, name);
        if (found.size() > 1) {
            std::string shown = folder;
            while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
            raiseSameNameTwice(shown.empty() ? "." : shown, found[0], found[1]);
        }
        result += found.empty() ? name : found.front();
    }
    return result + hostPath.substr(end);
}

std::string resolvedPattern(const std::string& hostPattern) {
    const std::size_t slash = hostPattern.rfind('/');
    if (slash == std::string::npos) return hostPattern;
    const std::string folder = hostPattern.substr(0, slash + 1);
    if (exists(folder)) return hostPattern;
    return resolvedHostPath(folder) + hostPattern.substr(slash + 1);
}

}  // namespace platform::posixfs
