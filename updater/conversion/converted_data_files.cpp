/*
 * Lists the files of the conversion passes and appends the cash file, whose lengths come from
 * ClsAtualiza. The list is built on the first call and shared afterwards, so callers may keep the
 * reference.
 */
#include "conversion/converted_data_files.hpp"

#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_driver.hpp"

namespace renovex {

const std::vector<ConvertedDataFile>& convertedDataFiles() {
    static const std::vector<ConvertedDataFile> files = [] {
        std::vector<ConvertedDataFile> all;
        for (const PassDefinition& pass : conversionPasses()) {
            all.push_back({pass.baseName + "." + pass.extension, pass.baseName, pass.oldLength, pass.newLength});
        }
        all.push_back({"Caixa.lpd", "Caixa", ClsAtualiza::kOldCashLength, ClsAtualiza::kNewCashLength});
        return all;
    }();
    return files;
}

}  // namespace renovex
