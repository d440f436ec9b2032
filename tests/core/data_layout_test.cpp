// What a data file's length says of its layout: a file converted already must
// not be taken for one to convert, and an old file must not be refused.
#include <gtest/gtest.h>

#include "common/data_layout.hpp"

namespace {

using renovex::DataLayout;

TEST(DataLayout, TheLengthTellsTheLayoutWhereItCan) {
    struct Case {
        const char* file;
        std::int64_t length;
        DataLayout layout;
    };
    const std::vector<Case> cases = {
        {"DadosCli.lpd", 375 * 3, DataLayout::Old},
        {"DadosCli.lpd", 347 * 3, DataLayout::New},
        {"DadosCli.lpd", 0, DataLayout::Either},
        {"DadosCli.lpd", 375 * 347, DataLayout::Either},  // 347 old records, or 375 new ones
        {"DadosCli.lpd", 375 * 3 + 10, DataLayout::Neither},
        {"FitaSelo.lpd", 31 * 7, DataLayout::Old},
        {"FitaSelo.lpd", 397 * 2, DataLayout::New},
        {"Caixa.lpd", 20 * 5, DataLayout::Old},
        {"Caixa.lpd", 14, DataLayout::New},
        {"Caixa.lpd", 140, DataLayout::Either},  // 7 old records, or 10 new ones
        // A single-record pass writes one record: two new records' length is no converted file.
        {"Lumitape.ini", 1214, DataLayout::New},
        {"Lumitape.ini", 1214 * 2, DataLayout::Neither},
        {"Lumitape.ini", 1136 * 2, DataLayout::Old},
        {"DadosLoc.lpd", 290, DataLayout::New},
        {"DadosLoc.lpd", 326 * 3, DataLayout::Old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.length));
        const renovex::ConvertedFile* file = renovex::convertedFileNamed(c.file);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(renovex::layoutOf(*file, c.length), c.layout);
    }
    EXPECT_EQ(renovex::convertedFileNamed("Memos.lpd"), nullptr);
}

TEST(DataLayout, OnlyFilesWithFreeTextsPointIntoTheMemoStore) {
    for (const auto& [name, points] : std::vector<std::pair<const char*, bool>>{
             {"DadosCli.lpd", true}, {"DadosFit.lpd", true}, {"DadosLoc.lpd", true},
             {"FitaSelo.lpd", false}, {"Lumitape.ini", false}, {"Caixa.lpd", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(renovex::pointsIntoMemos(*renovex::convertedFileNamed(name)), points);
    }
}

}  // namespace
