#pragma once
// Shell links (.lnk files) in the user's start-menu folders.
#include "win32_api.hpp"

#include <optional>
#include <string>

namespace platform::win32 {

// The folder a programs-menu group name denotes: "Iniciar" is the user's
// Startup folder (the programs run at logon); any other name is a folder of
// that name under the user's Programs menu. Nothing for a name that is not
// a single folder name. A Programs-menu folder is made when missing, unless
// create is false. user: the account's token whose folders are meant;
// nothing for the running account's.
std::optional<std::wstring> programsMenuFolder(const std::wstring& groupName, bool create = true,
                                               HANDLE user = nullptr);

// The file of the link "<linkName>.lnk" in that group's folder; nothing for
// names that make no link.
std::optional<std::wstring> shellLinkFile(const std::wstring& groupName, const std::wstring& linkName,
                                          HANDLE user = nullptr);

// Makes "<linkName>.lnk" in the folder, pointing at target with arguments.
// False when the link could not be made.
bool makeShellLink(const std::wstring& folder, const std::wstring& linkName, const std::wstring& target,
                   const std::wstring& arguments);

}  // namespace platform::win32
