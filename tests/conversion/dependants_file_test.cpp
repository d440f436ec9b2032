/*
 * Converts 363-byte dependant records to the 335-byte layout and checks the result byte by byte.
 * Each test sets the free text and the list count in a patterned old record and converts it into a
 * buffer prefilled with the leftover value, so a byte the converter skips can be told from one it
 * writes. The free text moves to the memo store and the record keeps its number, so the tests
 * check both.
 */
#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::dependants {
namespace {

constexpr std::size_t kOldLength = 363;
constexpr std::size_t kNewLength = 335;
constexpr std::size_t kOldFreeText = 223;
constexpr std::size_t kOldListCount = 293;
constexpr std::size_t kOldList = 295;
// A 4-byte number replaces the 50-byte free text, and the text at 83 grows by 10, so the fields
// after it move back by 36: the list count goes from 293 to 257.
constexpr std::size_t kNewMemoNumber = 233;
constexpr std::size_t kNewListCount = 257;
constexpr std::size_t kNewList = 259;

// Every field but the free text, the list and the two new numbers.
const std::vector<FieldMove> kFieldMoves = {
    {0, 2, 0, 2},
    {2, 15, 2, 15, Move::Cleaned},
    {17, 35, 17, 35, Move::Cleaned},
    {52, 12, 52, 12, Move::Cleaned},
    {64, 15, 64, 15, Move::Cleaned},
    {79, 4, 79, 4},
    {83, 40, 83, 50, Move::Cleaned},
    {123, 4, 133, 4},
    {127, 20, 137, 20, Move::Cleaned},
    {147, 15, 157, 15, Move::Cleaned},
    {162, 12, 172, 12, Move::Cleaned},
    {174, 12, 184, 12, Move::Cleaned},
    {186, 12, 196, 12, Move::Cleaned},
    {198, 25, 208, 25, Move::Cleaned},
    {273, 2, 237, 2},
    {275, 2, 239, 2},
    {277, 4, 241, 4},
    {281, 2, 245, 2},
    {283, 10, 247, 10, Move::Cleaned},
    {293, 2, 257, 2},
    {325, 4, 289, 4},
    {329, 4, 293, 4},
    {333, 2, 297, 2},
    {335, 4, 299, 4},
    {339, 4, 303, 4},
    {343, 20, 307, 20, Move::Cleaned},
};

class DependantsFile : public ConverterTest {
protected:
    // Blanks the free text, since the pattern's bytes would otherwise count as a memo. Writes 15
    // elements, 100 to 114, whatever the count: a 16th would overlap the field at 325.
    Bytes oldWithList(std::int32_t count) {
        Bytes old = patternRecord(kOldLength);
        putText(old, kOldFreeText, padded("", 50));
        putInt16(old, kOldListCount, count);
        for (std::size_t i = 0; i < 15; ++i) putInt16(old, kOldList + 2 * i, static_cast<std::int32_t>(100 + i));
        return old;
    }
};

TEST_F(DependantsFile, EveryFieldLandsAtItsNewOffset) {
    Bytes old = oldWithList(15);
    putText(old, kOldFreeText, padded(cp("  Filho do Sr. Álvaro"), 50));
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertDependantRecord(old, fresh, context);

    std::vector<FieldMove> moves = kFieldMoves;
    moves.push_back({kOldList, 30, kNewList, 30});
    // With the list added, the moves and these three numbers cover all 335 bytes.
    expectLayout(old, fresh, moves, {{kNewMemoNumber, int32Bytes(1)}, {327, int32Bytes(0)}, {331, int32Bytes(0)}});
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 19, cp("Filho do Sr. Álvaro")}}));
}

TEST_F(DependantsFile, ACountAbove15FailsAtElement16AfterCopyingTheFirst15) {
    Bytes old = oldWithList(16);
    putText(old, kOldFreeText, padded(cp("Alérgico a pipoca"), 50));
    Bytes fresh(kNewLength, kLeftover);

    try {
        renovex::convertDependantRecord(old, fresh, context);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.number(), platform::ErrorNumber::SubscriptOutOfRange);
    }

    // Texts, numbers, count and the 15 elements are this record's; the new
    // numbers and the memo number still hold the previous record's bytes.
    std::vector<FieldMove> moves = kFieldMoves;
    moves.push_back({kOldList, 30, kNewList, 30});
    expectLayout(old, fresh, moves, {});
    // The free text is not blank, so an empty store shows that the list is copied before the memo
    // is saved.
    EXPECT_TRUE(memos().empty());
}

TEST_F(DependantsFile, MemoNumbersContinueAfterTheClientsAndBlankTextsSaveNothing) {
    saveEarlierMemos({"um", "dois", cp("três"), "quatro"});
    struct Case {
        std::string freeText;
        std::int32_t memoNumber;
    };
    // The cases share one store, so their order fixes the numbers. The explicit length of 15 keeps
    // the embedded NUL and counts ó as two UTF-8 bytes.
    const std::vector<Case> cases = {
        {padded("", 50), 0},
        {std::string(50, '\0'), 0},
        {padded(cp("Só aluga desenhos"), 50), 5},
        {padded(cp(std::string("Mora\0com a avó", 15)), 50, '\0'), 6},
    };
    for (const Case& c : cases) {
        Bytes old = oldWithList(0);
        putText(old, kOldFreeText, c.freeText);
        Bytes fresh(kNewLength, kLeftover);
        renovex::convertDependantRecord(old, fresh, context);
        EXPECT_EQ(getInt32(fresh, kNewMemoNumber), c.memoNumber) << c.freeText;
    }
    std::vector<SavedMemo> saved = memos();
    ASSERT_EQ(saved.size(), 6u);
    // The earlier texts take 2 + 4 + 4 + 6 = 16 bytes, so this one starts at 17 and the next at 17
    // + 17 = 34.
    EXPECT_EQ(saved[4], (SavedMemo{17, 17, cp("Só aluga desenhos")}));
    EXPECT_EQ(saved[5], (SavedMemo{34, 14, cp("Mora com a avó")}));
}

}  // namespace
}  // namespace convtest::dependants
