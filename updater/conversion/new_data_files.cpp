#include "conversion/new_data_files.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

// How far the bar stands after each new file, in their order.
constexpr std::array<float, kNewDataFiles.size()> kProgressAfter = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f,
                                                                    0.7f, 0.8f, 0.9f, 0.95f, 1.0f};

// "criado NAME" for each file about to be made, before any is: the way back
// removes only what this update made, and a file made without its line
// would stay behind. False when the operator chose Abort.
bool recordFilesToMake(Guard& guard, platform::FileSystem& files, const InstallationFolder& installationFolder,
                       RunRecord& record) {
    std::vector<record::Event> lines;
    const bool goOn = guard.proceed([&] {
        lines.clear();
        for (const char* name : kNewDataFiles) {
            if (!pathExists(files, installationFolder.file(name))) lines.push_back(record::Criado{name});
        }
    });
    if (goOn) record.write(lines);
    return goOn;
}

}  // namespace

void criaArquivo(platform::Platform& platform, const std::string& fullName) {
    Guard guard(platform.dialogs, errorDialogWithPrefix("Criando o arquivo: " + fullName + "\n\n"));
    std::unique_ptr<platform::OutputFile> file;
    if (!guard.proceed([&] {
            // Any entry of that name must not be emptied, a hidden one included.
            if (!pathExists(platform.files, fullName)) file = platform.files.openForOutput(fullName);
        })) {
        return;
    }
    // The last statement: a failure left is counted by the part's counter.
    static_cast<void>(guard.run([&] {
        if (file) file->close();
    }));
}

void criaArquivos(platform::Platform& platform, ProgressReport& progress, const InstallationFolder& installationFolder,
                  RunRecord& record) {
    Guard guard(platform.dialogs, errorDialog());
    if (!guard.proceed([&] { progress.setLabel(part::kNewFiles.label); })) return;
    if (!guard.proceed([&] { progress.updtStatus(0); })) return;
    if (!recordFilesToMake(guard, platform.files, installationFolder, record)) return;
    for (std::size_t i = 0; i < kNewDataFiles.size(); ++i) {
        std::string fullName;
        if (!guard.proceed([&] { fullName = installationFolder.file(kNewDataFiles[i]); })) return;
        if (!guard.proceed([&] { criaArquivo(platform, fullName); })) return;
        if (!guard.proceed([&] { progress.updtStatus(kProgressAfter[i]); })) return;
    }
}

}  // namespace renovex
