/*
 * Moves the run record to the first free archive name.
 */
#include "wayback/record_archive.hpp"

#include "common/file_names.hpp"
#include "record/run_record.hpp"

namespace renovex {

std::string archiveRunRecord(platform::FileSystem& files, const InstallationFolder& folder) {
    std::string name = kArchivedRecordName;
    // With the plain name and -2 taken, the third check finds -3 free and stops there.
    for (int number = 2; fileExists(files, folder.file(name)); ++number) {
        name = "Renovex.desfeito-" + std::to_string(number) + ".log";
    }
    files.rename(folder.file(kRunRecordFileName), folder.file(name));
    files.syncFolder(folder.path());
    return name;
}

}  // namespace renovex
