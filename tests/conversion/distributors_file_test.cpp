/*
 * Converts 254-byte distributor records to the 258-byte layout, checking where each field lands,
 * how widened texts are filled and when a memo is saved. Each conversion writes over a buffer of
 * leftover bytes, so a zero or a space found there was really written.
 */
#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"

namespace convtest::distributors {
namespace {

constexpr std::size_t kOldLength = 254;
constexpr std::size_t kNewLength = 258;
constexpr std::size_t kOldFreeText = 204;
constexpr std::size_t kNewMemoNumber = 254;

// The first two texts grow by 10 and 15 bytes, so the later fields move on by 25: 40 becomes 65.
const std::vector<FieldMove> kMoves = {
    {0, 20, 0, 30, Move::Cleaned},
    {20, 20, 30, 35, Move::Cleaned},
    {40, 20, 65, 20, Move::Cleaned},
    {60, 40, 85, 40, Move::Cleaned},
    {100, 4, 125, 4},
    {104, 20, 129, 20, Move::Cleaned},
    {124, 15, 149, 15, Move::Cleaned},
    {139, 25, 164, 25, Move::Cleaned},
    {164, 15, 189, 15, Move::Cleaned},
    {179, 25, 204, 25, Move::Cleaned},
};

class DistributorsFile : public ConverterTest {};

TEST_F(DistributorsFile, EveryFieldLandsAtItsNewOffset) {
    Bytes old = patternRecord(kOldLength);
    putText(old, kOldFreeText, padded(cp(" Entrega às terças "), 50));
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertDistributorRecord(old, fresh, context);

    // The 25 bytes at 229 have no old field and must come out as spaces.
    expectLayout(old, fresh, kMoves, {{229, Bytes(25, ' ')}, {kNewMemoNumber, int32Bytes(1)}});
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 17, cp("Entrega às terças")}}));
}

TEST_F(DistributorsFile, TheWidenedTextsAreFilledWithSpaces) {
    Bytes old = patternRecord(kOldLength);
    // Both texts fill their 20 bytes exactly, as putText does not pad and pattern bytes would show
    // after a shorter one.
    putText(old, 0, cp("Vídeo Norte Distrib."));
    putText(old, 20, cp("Av. São João, 1200  "));
    putText(old, kOldFreeText, padded("", 50));
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertDistributorRecord(old, fresh, context);

    EXPECT_EQ(getText(fresh, 0, 30), cp("Vídeo Norte Distrib.          "));
    EXPECT_EQ(getText(fresh, 30, 35), cp("Av. São João, 1200                 "));
}

TEST_F(DistributorsFile, BlankFreeTextsSaveNothing) {
    // Spaces, NULs and a mix of both all count as blank, and the number must be written as 0.
    for (const std::string& freeText : {padded("", 50), std::string(50, '\0'), padded(std::string(3, '\0'), 50)}) {
        Bytes old = patternRecord(kOldLength);
        putText(old, kOldFreeText, freeText);
        Bytes fresh(kNewLength, kLeftover);
        renovex::convertDistributorRecord(old, fresh, context);
        EXPECT_EQ(getInt32(fresh, kNewMemoNumber), 0);
    }
    EXPECT_TRUE(memos().empty());
}

}  // namespace
}  // namespace convtest::distributors
