#include "conversion/new_data_files.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/file_names.hpp"
#include "common/guard.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

struct NewFile {
    const char* name;
    float progressAfter;
};

constexpr std::array<NewFile, 11> kNewFiles = {{
    {"\\DadosPrd.lpd", 0.1f},
    {"\\HistFita.lpd", 0.2f},
    {"\\HistProd.lpd", 0.3f},
    {"\\RegMemos.lpd", 0.4f},
    {"\\Memos.lpd", 0.5f},
    {"\\PosLivCx.lpd", 0.6f},
    {"\\LivroCx.lpd", 0.7f},
    {"\\PosLivFt.lpd", 0.8f},
    {"\\LivroFts.lpd", 0.9f},
    {"\\PosFtDev.lpd", 0.95f},
    {"\\FitasDev.lpd", 1.0f},
}};

// "criado NAME" for each file about to be made, before any is: the way back
// removes only what this update made, and a file made without its line
// would stay behind. False when the operator chose Abort.
bool recordFilesToMake(Guard& guard, platform::FileSystem& files, const std::string& installationFolder,
                       RunRecord& record) {
    std::vector<std::string> lines;
    const bool goOn = guard.proceed([&] {
        lines.clear();
        for (const NewFile& file : kNewFiles) {
            if (!pathExists(files, installationFolder + file.name)) lines.push_back(std::string("criado ") + (file.name + 1));
        }
    });
    if (goOn) record.writeLines(lines);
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
    guard.run([&] {
        if (file) file->close();
    });
}

void criaArquivos(platform::Platform& platform, ProgressReport& progress, const std::string& installationFolder,
                  RunRecord* record) {
    Guard guard(platform.dialogs, errorDialog());
    if (!guard.proceed([&] { progress.setLabel("Criando Novos Arquivos..."); })) return;
    if (!guard.proceed([&] { progress.updtStatus(0); })) return;
    if (record != nullptr && !recordFilesToMake(guard, platform.files, installationFolder, *record)) return;
    for (const NewFile& file : kNewFiles) {
        std::string fullName;
        if (!guard.proceed([&] { fullName = installationFolder + file.name; })) return;
        if (!guard.proceed([&] { criaArquivo(platform, fullName); })) return;
        if (!guard.proceed([&] { progress.updtStatus(file.progressAfter); })) return;
    }
}

}  // namespace renovex
