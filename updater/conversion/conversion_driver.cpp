#include "conversion/conversion_driver.hpp"

#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/text_cleaning.hpp"

namespace renovex {

const std::vector<PassDefinition>& conversionPasses() {
    static const std::vector<PassDefinition> passes = {
        {"Lumitape", "ini", kOldSettingsLength, kNewSettingsLength, "Arquivo de Inicialização", PassShape::SingleRecord, 0, convertSettingsRecord},
        {"DadosCli", "lpd", 375, 347, "Clientes Responsáveis", PassShape::ManyRecords, 25, convertClientRecord, 50},
        {"DadosDep", "lpd", 363, 335, "Clientes Dependentes", PassShape::ManyRecords, 25, convertDependantRecord, 50},
        {"DadosFit", "lpd", 223, 212, "Fitas", PassShape::ManyRecords, 25, convertTapeRecord, 40},
        {"FitaSelo", "lpd", 31, 397, "Selos", PassShape::ManyRecords, 5, convertSealRecord},
        {"DadosFrn", "lpd", 254, 258, "Distribuidores", PassShape::ManyRecords, 10, convertDistributorRecord, 50},
        {"DadosLoc", "lpd", 326, 290, "Locadora", PassShape::SingleRecord, 0, convertStoreRecord, 40},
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
