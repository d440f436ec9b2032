#include "sample_installation.hpp"

#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "common/update_files.hpp"

#include "sample_words.hpp"

namespace sample {

namespace {
// "MZ" and 62 NULs make 64 bytes, the size of a DOS program header, and the text follows. The NULs
// come from a std::string because a literal would be cut at the first one.
FileImage programStandIn() {
    const std::string text = "MZ" + std::string(62, '\0') +
                             codePage("Lumitape 1.1 — arquivo de programa de exemplo, não executável.\r\n");
    return FileImage(text.begin(), text.end());
}

// A converted file this generator has no store data for: records of
// letters and spaces, enough for its conversion to have something to read.
FileImage plainRecords(SplitMix64& rng, std::size_t length, std::int32_t records) {
    // The image begins as all spaces, and about three bytes in four then become letters. Records
    // have no separator: 50 of length 10 are simply 500 bytes.
    FileImage file(length * static_cast<std::size_t>(records), ' ');
    for (std::uint8_t& byte : file) {
        if (rng.between(0, 3) != 0) byte = static_cast<std::uint8_t>('a' + rng.between(0, 25));
    }
    return file;
}

}  // namespace

std::vector<SampleFile> makeInstallation(std::uint64_t seed, std::int32_t recordsPerFile) {
    if (recordsPerFile < 0 || recordsPerFile > kMaxRecords) {
        throw std::invalid_argument("records per file must lie between 0 and 32767");
    }
    // Each file draws from its own stream, so one file's content does not
    // depend on how many numbers another one used; the streams go to the
    // files in this table's order, whatever order they are converted in.
    using Generator = FileImage (*)(SplitMix64&, std::int32_t);
    // A row put in the middle would move the rows after it to other streams, and an added row
    // anywhere shifts the seeds left for the plain files, so the same seed would then give other
    // contents. The two lambdas drop the record count.
    static const std::vector<std::pair<std::string_view, Generator>> kStoreData = {
        {renovex::kSettingsFile.name, [](SplitMix64& rng, std::int32_t) { return settingsFile(rng); }},
        {renovex::kClientsFile.name, clientFile},
        {renovex::kDependantsFile.name, dependantFile},
        {renovex::kTapesFile.name, tapeFile},
        {renovex::kSealsFile.name, sealFile},
        {renovex::kDistributorsFile.name, distributorFile},
        {renovex::kStoreFile.name, [](SplitMix64& rng, std::int32_t) { return storeFile(rng); }},
        {renovex::kCashFile.name, cashFile},
    };
    SplitMix64 seeds(seed);
    std::vector<SplitMix64> streams;
    // Drawn for the whole table before the loop below takes further seeds, so the order of
    // kConvertedFiles does not touch these streams.
    for (std::size_t i = 0; i < kStoreData.size(); ++i) streams.emplace_back(seeds.next());

    std::vector<SampleFile> files;
    for (const renovex::ConvertedFile& converted : renovex::kConvertedFiles) {
        std::size_t known = 0;
        while (known < kStoreData.size() && kStoreData[known].first != converted.name) ++known;
        if (known < kStoreData.size()) {
            files.push_back({converted.name, kStoreData[known].second(streams[known], recordsPerFile)});
        } else {
            SplitMix64 stream(seeds.next());
            const std::int32_t records = converted.records == renovex::RecordsIn::One ? 1 : recordsPerFile;
            files.push_back({converted.name, plainRecords(stream, converted.oldLength, records)});
        }
    }
    files.push_back({renovex::kProgramName, programStandIn()});
    return files;
}

void writeInstallation(const std::filesystem::path& folder, const std::vector<SampleFile>& files, bool overwrite) {
    std::filesystem::create_directories(folder);
    if (!overwrite) {
        // Every name is looked up before the first file is opened, so one file already there stops
        // the run with none replaced.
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
        // One test covers all three steps: a failed open or write leaves the stream in a failed
        // state, and close reports what fails while the buffer is flushed. Tested before close, a
        // disk that fills at the end could go unnoticed.
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace sample
