/*
 * Finds the per-user folders from the environment, with the password database as a second source
 * for the home folder. A base folder comes from its XDG variable or from a fixed place under the
 * home folder, and the named folders are appended to it. When neither source gives an absolute
 * path the result is an empty string, which callers must test for.
 */
#include "config_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform::posix {
namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// A base folder from its variable; a relative value is ignored, as the XDG
// rules say.
std::string baseFolder(const char* variable, const char* underHome) {
    std::string folder;
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        folder = value;
    } else if (std::string home = homeFolder(); !home.empty()) {
        folder = home + underHome;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// An empty base stays empty: with the name added it would turn into a path at the root, such as
// /renovex.
std::string below(const std::string& base, const char* name) { return base.empty() ? base : base + name; }

}  // namespace

std::string configHome() { return baseFolder("XDG_CONFIG_HOME", "/.config"); }
std::string registryFolder() { return below(configHome(), "/renovex"); }
std::string autostartFolder() { return below(configHome(), "/autostart"); }
std::string applicationsFolder() { return below(baseFolder("XDG_DATA_HOME", "/.local/share"), "/applications"); }

}  // namespace platform::posix
