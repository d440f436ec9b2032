#include "wayback/record_archive.hpp"

#include "common/file_names.hpp"
#include "common/run_record.hpp"

namespace renovex {

std::string archiveRunRecord(platform::FileSystem& files, const std::string& folder) {
    std::string name = kArchivedRecordName;
    for (int number = 2; fileExists(files, folder + "\\" + name); ++number) {
        name = "Renovex.desfeito-" + std::to_string(number) + ".log";
    }
    files.rename(folder + "\\" + kRunRecordFileName, folder + "\\" + name);
    files.syncFolder(folder);
    return name;
}

}  // namespace renovex
