#include "conversion/conversion_driver.hpp"

#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/text_cleaning.hpp"

namespace renovex {

namespace {

// A pass over one of the update's files: its names and layouts are the
// file's; the label, the progress interval and the converter the pass's.
PassDefinition passOver(const ConvertedFile& file, const char* label, std::int32_t progressInterval,
                        RecordConverter converter) {
    return {file.base,        file.extension,
            file.oldLength,   file.newLength,
            label,            file.records == RecordsIn::One ? PassShape::SingleRecord : PassShape::ManyRecords,
            progressInterval, std::move(converter),
            file.freeTextWidth};
}

}  // namespace

const std::vector<PassDefinition>& conversionPasses() {
    static const std::vector<PassDefinition> passes = {
        passOver(kSettingsFile, "Arquivo de Inicialização", 0, convertSettingsRecord),
        passOver(kClientsFile, "Clientes Responsáveis", 25, convertClientRecord),
        passOver(kDependantsFile, "Clientes Dependentes", 25, convertDependantRecord),
        passOver(kTapesFile, "Fitas", 25, convertTapeRecord),
        passOver(kSealsFile, "Selos", 5, convertSealRecord),
        passOver(kDistributorsFile, "Distribuidores", 10, convertDistributorRecord),
        passOver(kStoreFile, "Locadora", 0, convertStoreRecord),
    };
    return passes;
}

ConversionDriver::ConversionDriver(platform::Platform& platform, ProgressReport& progress)
    : platform_(platform), progress_(progress), buffers_(conversionPasses().size()) {}

void ConversionDriver::atualizaArquivos(const std::string& installationFolder, RunRecord& record) {
    TextCleaner cleaner(platform_.dialogs);
    MemoStore memos(platform_.files, platform_.dialogs, installationFolder);
    PassServices services{platform_, progress_, cleaner, memos, record};
    Guard guard(platform_.dialogs, untitledErrorDialog());
    const auto& passes = conversionPasses();
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (guard.run([&] { converteArquivo(services, installationFolder, passes[i], buffers_[i]); }) ==
            StepResult::Aborted) {
            return;
        }
    }
}

}  // namespace renovex
