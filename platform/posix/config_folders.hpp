#pragma once
// Where per-user configuration lives: ${XDG_CONFIG_HOME:-~/.config}.
#include <string>

namespace platform::posix {

// The configuration folder without a trailing '/'; empty when neither
// XDG_CONFIG_HOME (absolute) nor a home folder can be found.
std::string configHome();
// configHome()/renovex: the registry's hive files.
std::string registryFolder();
// configHome()/autostart: programs started when the user logs on.
std::string autostartFolder();
// ${XDG_DATA_HOME:-~/.local/share}/applications: the programs menu.
std::string applicationsFolder();

}  // namespace platform::posix
