#pragma once
// A previous-version installation of Lumitape with made-up store data: the
// seven data files in their old layouts, the cash file and a stand-in for the
// program file. The same seed and record count give the same bytes.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "sample_records.hpp"

namespace sample {

constexpr std::int32_t kMaxRecords = 32767;

struct SampleFile {
    std::string name;  // "DadosCli.lpd"
    FileImage bytes;
};

// recordsPerFile: records of each many-record file (clients, dependants,
// tapes, seals, distributors, cash), 0 to 32,767; std::invalid_argument otherwise.
std::vector<SampleFile> makeInstallation(std::uint64_t seed, std::int32_t recordsPerFile);

// A file of the installation that is already in the folder.
class ExistingFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the files into folder, creating it. An existing file is replaced
// only with overwrite; otherwise nothing is written and ExistingFile names
// the file, so a real installation is never overwritten by mistake.
void writeInstallation(const std::filesystem::path& folder, const std::vector<SampleFile>& files, bool overwrite);

}  // namespace sample
