/*
 * Turns the table of converted files into a list of passes, built once, and runs them one after
 * another. The passes share one cleaner, one memo store and one run record, while each keeps its
 * own buffers under its index in the list.
 */
#include "conversion/conversion_driver.hpp"

#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/text_cleaning.hpp"

namespace renovex {

// The values are matched to PassDefinition by position, so a member added or moved there must be
// added or moved here.
PassDefinition passOver(const ConvertedFile& file) {
    return {file.base,        file.extension,
            file.oldLength,   file.newLength,
            file.label,       file.records == RecordsIn::One ? PassShape::SingleRecord : PassShape::ManyRecords,
            file.progressInterval, file.convert,
            file.freeTextWidth};
}

const std::vector<PassDefinition>& conversionPasses() {
    static const std::vector<PassDefinition> passes = [] {
        std::vector<PassDefinition> all;
        for (const ConvertedFile& file : kConvertedFiles) {
            // Entries without a converter get no pass, so an index into this list is not an index
            // into kConvertedFiles.
            if (file.convert != nullptr) all.push_back(passOver(file));
        }
        return all;
    }();
    return passes;
}

ConversionDriver::ConversionDriver(platform::Platform& platform, ProgressReport& progress)
    : platform_(platform), progress_(progress), buffers_(conversionPasses().size()) {}

void ConversionDriver::atualizaArquivos(const InstallationFolder& installationFolder, RunRecord& record) {
    TextCleaner cleaner(platform_.dialogs);
    MemoStore memos(platform_.files, platform_.dialogs, installationFolder);
    PassServices services{platform_, progress_, cleaner, memos, record};
    Guard guard(platform_.dialogs, untitledErrorDialog());
    const auto& passes = conversionPasses();
    for (std::size_t i = 0; i < passes.size(); ++i) {
        // A retry builds a new Pass, which consults the run record and the files again before
        // converting.
        if (guard.run([&] { converteArquivo(services, installationFolder, passes[i], buffers_[i]); }) ==
            StepResult::Aborted) {
            return;
        }
    }
}

}  // namespace renovex
