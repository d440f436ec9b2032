#include "conversion/converted_file.hpp"

#include "common/file_names.hpp"
#include "platform/failure.hpp"

namespace renovex {

platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file) {
    if (!file) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
    return *file;
}

void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data) {
    if (converted) {
        converted->flush();
        converted->close();
        converted.reset();
    }
    if (data) {
        data->close();
        data.reset();
    }
}

bool replaceWithConverted(Guard& guard, platform::FileSystem& files, const std::string& dataPath,
                          const std::string& convertedPath, const std::string& backupPath) {
    // Ignore after a failed existence test still tries the delete.
    bool backupExists = true;
    return guard.proceed([&] { backupExists = fileExists(files, backupPath); }) &&
           (!backupExists || guard.proceed([&] { files.remove(backupPath); })) &&
           guard.proceed([&] { files.rename(dataPath, backupPath); }) &&
           guard.proceed([&] { files.rename(convertedPath, dataPath); });
}

}  // namespace renovex
