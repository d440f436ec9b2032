#pragma once
// One file image per data file of the previous version, in its old record
// layout. `records` is the number of records of a many-record file.
#include <cstdint>
#include <vector>

#include "sample_random.hpp"

namespace sample {

using FileImage = std::vector<std::uint8_t>;

FileImage clientFile(SplitMix64& rng, std::int32_t records);      // DadosCli.lpd, 375-byte records
FileImage dependantFile(SplitMix64& rng, std::int32_t records);   // DadosDep.lpd, 363
FileImage tapeFile(SplitMix64& rng, std::int32_t records);        // DadosFit.lpd, 223
FileImage sealFile(SplitMix64& rng, std::int32_t records);        // FitaSelo.lpd, 31
FileImage distributorFile(SplitMix64& rng, std::int32_t records); // DadosFrn.lpd, 254
FileImage storeFile(SplitMix64& rng);                             // DadosLoc.lpd, one 326-byte record
FileImage settingsFile(SplitMix64& rng);                          // Lumitape.ini, one 1136-byte record
FileImage cashFile(SplitMix64& rng, std::int32_t records);        // Caixa.lpd, 20

}  // namespace sample
