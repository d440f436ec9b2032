#include "sample_installation.hpp"

#include <fstream>
#include <stdexcept>

#include "sample_words.hpp"

namespace sample {

namespace {
FileImage programStandIn() {
    const std::string text = "MZ" + std::string(62, '\0') +
                             codePage("Lumitape 1.1 — arquivo de programa de exemplo, não executável.\r\n");
    return FileImage(text.begin(), text.end());
}
}  // namespace

std::vector<SampleFile> makeInstallation(std::uint64_t seed, std::int32_t recordsPerFile) {
    if (recordsPerFile < 0 || recordsPerFile > kMaxRecords) {
        throw std::invalid_argument("records per file must lie between 0 and 32767");
    }
    // Each file draws from its own stream, so one file's content does not
    // depend on how many numbers another one used.
    SplitMix64 seeds(seed);
    auto stream = [&seeds] { return SplitMix64(seeds.next()); };
    SplitMix64 settings = stream(), clients = stream(), dependants = stream(), tapes = stream(), seals = stream(),
               distributors = stream(), store = stream(), cash = stream();
    return {
        {"Lumitape.ini", settingsFile(settings)},
        {"DadosCli.lpd", clientFile(clients, recordsPerFile)},
        {"DadosDep.lpd", dependantFile(dependants, recordsPerFile)},
        {"DadosFit.lpd", tapeFile(tapes, recordsPerFile)},
        {"FitaSelo.lpd", sealFile(seals, recordsPerFile)},
        {"DadosFrn.lpd", distributorFile(distributors, recordsPerFile)},
        {"DadosLoc.lpd", storeFile(store)},
        {"Caixa.lpd", cashFile(cash, recordsPerFile)},
        {"Lumitape.exe", programStandIn()},
    };
}

void writeInstallation(const std::filesystem::path& folder, const std::vector<SampleFile>& files, bool overwrite) {
    std::filesystem::create_directories(folder);
    if (!overwrite) {
        for (const SampleFile& file : files) {
            if (std::filesystem::exists(folder / file.name)) {
                throw ExistingFile((folder / file.name).string() + " already exists");
            }
        }
    }
    for (const SampleFile& file : files) {
        const std::filesystem::path path = folder / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace sample
