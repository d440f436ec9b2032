/*
 * Checks the generated sample installation: makeInstallation turns a seed and a record count into
 * named byte vectors, and writeInstallation puts these into a folder. The tests look at sizes,
 * repeatability, text bytes and list counts at fixed offsets of the old layouts, then pass the
 * generated records to the converters of their files. For this, byName finds a file by name and
 * records cuts it into pieces of one record each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/update_files.hpp"
#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"
#include "sample/sample_installation.hpp"

namespace convtest::generated {
namespace {

// Keyed by name, two installations compare equal whatever order their files come in. Files sharing
// a name would collapse into one entry, which the file count in the first test would reveal.
std::map<std::string, Bytes> byName(const std::vector<sample::SampleFile>& files) {
    std::map<std::string, Bytes> all;
    for (const auto& f : files) all[f.name] = f.bytes;
    return all;
}

// Bytes at the end that do not fill a record are dropped: 800 bytes at length 375 give two
// records. The length must not be 0, or the loop would never end.
std::vector<Bytes> records(const Bytes& file, std::size_t length) {
    std::vector<Bytes> all;
    for (std::size_t at = 0; at + length <= file.size(); at += length) all.push_back(slice(file, at, length));
    return all;
}

TEST(SampleInstallation, EveryFileHasWholeRecordsOfItsOldLayout) {
    struct Case {
        std::uint64_t seed;
        std::int32_t records;
    };
    for (Case c : {Case{1, 0}, Case{1, 1}, Case{99, 7}, Case{2026, 60}}) {
        SCOPED_TRACE(testing::Message() << c.seed << "/" << c.records);
        const auto files = byName(sample::makeInstallation(c.seed, c.records));
        const auto n = static_cast<std::size_t>(c.records);
        // Lumitape.ini and DadosLoc.lpd hold one record however many are asked for; the others
        // grow with n and are present but empty when n is 0.
        const std::map<std::string, std::size_t> expectedLengths = {
            {"Lumitape.ini", 1136},     {"DadosCli.lpd", 375 * n}, {"DadosDep.lpd", 363 * n},
            {"DadosFit.lpd", 223 * n},  {"FitaSelo.lpd", 31 * n},  {"DadosFrn.lpd", 254 * n},
            {"DadosLoc.lpd", 326},      {"Caixa.lpd", 20 * n},
        };
        for (const auto& [name, length] : expectedLengths) {
            ASSERT_TRUE(files.count(name)) << name;
            EXPECT_EQ(files.at(name).size(), length) << name;
        }
        ASSERT_TRUE(files.count("Lumitape.exe"));
        EXPECT_FALSE(files.at("Lumitape.exe").empty());
        // Every converted file, and the program.
        EXPECT_EQ(files.size(), renovex::kConvertedFiles.size() + 1);
    }
}

TEST(SampleInstallation, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    const auto first = byName(sample::makeInstallation(42, 25));
    EXPECT_EQ(byName(sample::makeInstallation(42, 25)), first);
    const auto other = byName(sample::makeInstallation(43, 25));
    for (const char* name : {"DadosCli.lpd", "DadosFit.lpd", "Caixa.lpd", "Lumitape.ini"}) {
        EXPECT_NE(other.at(name), first.at(name)) << name;
    }
    // One more than the largest signed 16-bit number, 32767, is refused, and so is a negative
    // count.
    EXPECT_THROW(sample::makeInstallation(1, 32768), std::invalid_argument);
    EXPECT_THROW(sample::makeInstallation(1, -1), std::invalid_argument);
}

TEST(SampleInstallation, TextsAreWindows1252WithBlankAndNeverFilledFreeTexts) {
    const auto files = byName(sample::makeInstallation(5, 200));
    const Bytes& clients = files.at("DadosCli.lpd");
    // Names and addresses: accented letters as single bytes (é, ã, ç ...),
    // never as UTF-8 pairs (whose first byte would be 0xC3).
    std::string namesAndAddresses;
    for (const Bytes& record : records(clients, 375)) namesAndAddresses += getText(record, 15, 35) + getText(record, 81, 40);
    EXPECT_NE(namesAndAddresses.find(cp("ã")), std::string::npos);
    EXPECT_NE(namesAndAddresses.find(cp("é")), std::string::npos);
    // In Windows-1252 the byte 0xC3 is a capital Ã, so this check also requires that the generated
    // names and addresses contain none.
    EXPECT_EQ(namesAndAddresses.find('\xC3'), std::string::npos);

    int blank = 0, neverFilled = 0, written = 0;
    for (const Bytes& record : records(clients, 375)) {
        const std::string freeText = getText(record, 221, 50);
        // Only 50 spaces count as blank and only 50 NULs as never filled; a mixture of the two
        // would count as written.
        if (freeText == std::string(50, ' ')) ++blank;
        else if (freeText == std::string(50, '\0')) ++neverFilled;
        else ++written;
    }
    EXPECT_GT(blank, 0);
    EXPECT_GT(neverFilled, 0);
    EXPECT_GT(written, 0);
}

TEST(SampleInstallation, ListCountsAndTheTapesNarrowedNumberStayWithinBounds) {
    const auto files = byName(sample::makeInstallation(11, 300));
    struct Count {
        const char* file;
        std::size_t recordLength;
        std::size_t offset;
        std::int32_t maximum;
    };
    for (Count c : {Count{"DadosCli.lpd", 375, 283, 10}, Count{"DadosCli.lpd", 375, 305, 15},
                    Count{"DadosDep.lpd", 363, 293, 15}, Count{"DadosFit.lpd", 223, 101, 10},
                    Count{"DadosFit.lpd", 223, 171, 5}, Count{"Lumitape.ini", 1136, 700, 10}}) {
        std::int32_t largest = 0;
        for (const Bytes& record : records(files.at(c.file), c.recordLength)) {
            const std::int32_t count = getInt16(record, c.offset);
            EXPECT_GE(count, 0) << c.file << " @" << c.offset;
            EXPECT_LE(count, c.maximum) << c.file << " @" << c.offset;
            largest = std::max(largest, count);
        }
        // Many records reach the full lists too.
        if (std::string(c.file) != "Lumitape.ini") {
            EXPECT_EQ(largest, c.maximum) << c.file << " @" << c.offset;
        }
    }
    for (const Bytes& record : records(files.at("DadosFit.lpd"), 223)) {
        // The field is four bytes wide, but its value has to fit into two, from -32768 to 32767.
        EXPECT_GE(getInt32(record, 125), -32768);
        EXPECT_LE(getInt32(record, 125), 32767);
    }
}

class SampleConversion : public ConverterTest {};

TEST_F(SampleConversion, EveryGeneratedRecordConvertsWithoutFailure) {
    const auto files = byName(sample::makeInstallation(3, 80));
    for (const renovex::ConvertedFile& f : renovex::kConvertedFiles) {
        if (f.convert == nullptr) continue;  // the cash file converts by its own rules
        // One buffer serves all the records of a file and is not cleared in between, so each
        // conversion writes over the result of the one before.
        Bytes fresh(f.newLength, 0);
        std::int32_t number = 0;
        for (const Bytes& record : records(files.at(f.name), f.oldLength)) {
            // Record numbers count from 1 and start over with each file.
            context.recordNumber = ++number;
            EXPECT_NO_THROW(f.convert(record, fresh, context)) << f.name << " record " << number;
        }
    }
    EXPECT_FALSE(memos().empty());
    // A memo that cannot be saved ends in a box and not in an exception, so EXPECT_NO_THROW alone
    // would miss it.
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
}

TEST(SampleInstallationFiles, WrittenFilesMatchAndAreNeverOverwrittenUnasked) {
    testsupport::ScriptedPlatform scratch;  // for its temporary folder
    // Loja below the scripted root is what the platform sees as C:\Loja, so files written straight
    // to the disk can be read back through it.
    const std::filesystem::path folder = scratch.root() / "Loja";
    const auto files = sample::makeInstallation(8, 12);
    sample::writeInstallation(folder, files, false);
    for (const auto& f : files) EXPECT_EQ(scratch.readFile("C:\\Loja\\" + f.name), f.bytes) << f.name;

    // Another seed and another record count, so a file replaced despite the refusal would show up
    // in the comparison with the first set.
    const auto others = sample::makeInstallation(9, 3);
    EXPECT_THROW(sample::writeInstallation(folder, others, false), sample::ExistingFile);
    for (const auto& f : files) EXPECT_EQ(scratch.readFile("C:\\Loja\\" + f.name), f.bytes) << f.name;

    sample::writeInstallation(folder, others, true);
    for (const auto& f : others) EXPECT_EQ(scratch.readFile("C:\\Loja\\" + f.name), f.bytes) << f.name;
}

}  // namespace
}  // namespace convtest::generated
