#pragma once
#include <string>
#include <vector>

#include "common/progress_report.hpp"
#include "conversion/conversion_pass.hpp"
#include "platform/platform.hpp"

namespace renovex {

// The pass over one converted file.
PassDefinition passOver(const ConvertedFile& file);
// A pass for each converted file with a record conversion, in the order of
// the converted files: the order the driver runs them.
const std::vector<PassDefinition>& conversionPasses();

// AtualizaArquivos: runs the passes in order. The memo store is shared by
// them, so memo numbers follow the order of the passes. A failure that
// escapes a pass meets the error dialog without a title of its own: Retry
// runs that pass again, Ignore goes on with the next, Abort ends the driver.
class ConversionDriver {
public:
    ConversionDriver(platform::Platform& platform, ProgressReport& progress);
    // Conversions an earlier run finished are left alone; one it left halfway
    // is finished, or converted again from its original.
    void atualizaArquivos(const InstallationFolder& installationFolder, RunRecord& record);

private:
    platform::Platform& platform_;
    ProgressReport& progress_;
    std::vector<PassBuffers> buffers_;
};

}  // namespace renovex
