#pragma once
// Where the run record goes once the way back is complete.
#include <string>

#include "common/installation_folder.hpp"
#include "common/update_files.hpp"
#include "platform/files.hpp"

namespace renovex {


// Renames Renovex.log to Renovex.desfeito.log (Renovex.desfeito-2.log, -3,
// ... when earlier ways back left theirs) and puts the folder's new names
// on the disk. Returns the name it took. Failures reach the caller.
std::string archiveRunRecord(platform::FileSystem& files, const InstallationFolder& folder);

}  // namespace renovex
