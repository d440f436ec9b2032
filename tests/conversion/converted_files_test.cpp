// The description of the converted files that the update, the way back, the
// preflight, the sample generator and most tests read their lists from:
// the files' own facts are written out here, one row per file, and a file
// added to the description without a row here is held to its general rules.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/update_files.hpp"
#include "conversion/record_converter.hpp"

namespace {

using renovex::RecordsIn;

struct Row {
    const char* name;
    std::size_t oldLength;
    std::size_t newLength;
    RecordsIn records;
    std::size_t freeTextWidth;
    std::size_t memoNumberOffset;
    const char* label;
    std::int32_t progressInterval;
    renovex::RecordConversion convert;
};

const Row kRows[] = {
    {"Lumitape.ini", 1136, 1214, RecordsIn::One, 0, 0, "Arquivo de Inicialização", 0, renovex::convertSettingsRecord},
    {"DadosCli.lpd", 375, 347, RecordsIn::Many, 50, 231, "Clientes Responsáveis", 25, renovex::convertClientRecord},
    {"DadosDep.lpd", 363, 335, RecordsIn::Many, 50, 233, "Clientes Dependentes", 25, renovex::convertDependantRecord},
    {"DadosFit.lpd", 223, 212, RecordsIn::Many, 40, 72, "Fitas", 25, renovex::convertTapeRecord},
    {"FitaSelo.lpd", 31, 397, RecordsIn::Many, 0, 0, "Selos", 5, renovex::convertSealRecord},
    {"DadosFrn.lpd", 254, 258, RecordsIn::Many, 50, 254, "Distribuidores", 10, renovex::convertDistributorRecord},
    {"DadosLoc.lpd", 326, 290, RecordsIn::One, 40, 286, "Locadora", 0, renovex::convertStoreRecord},
    {"Caixa.lpd", 20, 14, RecordsIn::AtLeastOne, 0, 0, "Atualizando Caixa...", 10, nullptr},
};

TEST(ConvertedFiles, EachKnownFileKeepsItsLayoutsLabelAndConversion) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const renovex::ConvertedFile* file = renovex::convertedFileNamed(row.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->oldLength, row.oldLength);
        EXPECT_EQ(file->newLength, row.newLength);
        EXPECT_EQ(file->records, row.records);
        EXPECT_EQ(file->freeTextWidth, row.freeTextWidth);
        EXPECT_EQ(file->memoNumberOffset, row.memoNumberOffset);
        EXPECT_STREQ(file->label, row.label);
        EXPECT_EQ(file->progressInterval, row.progressInterval);
        EXPECT_EQ(file->convert, row.convert);
    }
    // The order the files are converted in: memo numbers follow it.
    std::size_t known = 0;
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        if (known < std::size(kRows) && std::string(file.name) == kRows[known].name) ++known;
    }
    EXPECT_EQ(known, std::size(kRows)) << "the known files are not converted in their order";
}

TEST(ConvertedFiles, EveryFileFollowsTheRulesTheUpdateRelies) {
    // The passes convert every file but the cash file, which has its own
    // conversion and comes last.
    ASSERT_FALSE(renovex::kConvertedFiles.empty());
    EXPECT_STREQ(renovex::kConvertedFiles.back().name, renovex::kCashFile.name);
    EXPECT_EQ(renovex::kConvertedFiles.back().convert, nullptr);
    std::set<std::string> names;
    std::set<std::string> labels;
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(names.insert(file.name).second) << "named twice";
        EXPECT_TRUE(labels.insert(file.label).second) << "label shown twice";
        EXPECT_EQ(std::string(file.name), std::string(file.base) + "." + file.extension);
        EXPECT_GT(file.oldLength, 0u);
        EXPECT_GT(file.newLength, 0u);
        // A record's memo number is a 4-byte number inside the new record.
        if (file.freeTextWidth > 0) {
            EXPECT_LE(file.memoNumberOffset + 4, file.newLength);
        }
        // The progress bar moves every so many records of a many-record file.
        if (file.records != RecordsIn::One) {
            EXPECT_GT(file.progressInterval, 0);
        }
        // Its backup and temporary names belong to it alone.
        EXPECT_TRUE(renovex::isBackupPair(file.name, file.backup()));
        EXPECT_TRUE(renovex::isRemovableName(file.temporary()));
        EXPECT_FALSE(renovex::isConvertedName(file.backup()));
        if (&file != &renovex::kConvertedFiles.back()) {
            EXPECT_NE(file.convert, nullptr);
        }
    }
}

}  // namespace
