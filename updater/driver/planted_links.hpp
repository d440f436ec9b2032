#pragma once
// Links in the installation folder. A link (a hard link too, or a device, a
// pipe) under a name a run reads, writes, renames or deletes would lead that
// run to a file outside the folder, or hand it something that is not the
// store's file: a run meets such a name before it changes anything, and
// changes nothing.
#include <string>
#include <vector>

#include "common/file_names.hpp"
#include "common/installation_folder.hpp"
#include "platform/platform.hpp"

namespace renovex {

// Every name Renovex or Desfaz may touch in the installation folder, the
// run record and its archived name included.
std::vector<std::string> namesARunMayTouch();

// Those of the names under which the folder holds something that is not an
// ordinary file or folder.
std::vector<std::string> namesNotOrdinaryFiles(platform::FileSystem& files, const InstallationFolder& folder);

// Until the folder holds none: a box names them, Repetir looks again, and
// Cancelar gives false (nothing was changed).
bool noPlantedLinks(platform::Platform& platform, const InstallationFolder& folder, const std::string& title);

}  // namespace renovex
