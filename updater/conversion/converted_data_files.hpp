#pragma once
// The eight data files an update converts, as the summary and the way back
// name them: the seven passes, then the cash file.
#include <cstddef>
#include <string>
#include <vector>

namespace renovex {

struct ConvertedDataFile {
    std::string name;  // "DadosCli.lpd", as the run record knows it
    std::string base;  // "DadosCli": the backup is base.ant, the converted file on its way base.x
    std::size_t oldLength = 0;
    std::size_t newLength = 0;

    std::string backup() const { return base + ".ant"; }
    std::string temporary() const { return base + ".x"; }
};

// In the order the update converts them.
const std::vector<ConvertedDataFile>& convertedDataFiles();

}  // namespace renovex
