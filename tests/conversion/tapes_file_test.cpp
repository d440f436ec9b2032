/*
 * Checks how convertTapeRecord turns a 223-byte old tape record into a 212-byte new one. A test
 * builds an old record with oldTape, converts it into a prefilled buffer, and compares that buffer
 * with tables of field moves plus a few expected values. The tables are cut where the conversion
 * can stop, so the same pieces describe a full conversion and one that fails part way. The memos
 * saved on the way are checked beside the record.
 */
#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::tapes {
namespace {

constexpr std::size_t kOldLength = 223;
constexpr std::size_t kNewLength = 212;
constexpr std::size_t kOldText52 = 52;
constexpr std::size_t kOldFreeText = 61;
constexpr std::size_t kOldCountA = 101;
constexpr std::size_t kOldListA = 103;
constexpr std::size_t kOldWide = 125;
constexpr std::size_t kOldCountB = 171;
constexpr std::size_t kOldListB1 = 173;
constexpr std::size_t kOldListB2 = 183;
constexpr std::size_t kOldListB3 = 193;
constexpr std::size_t kNewNarrow = 66;
constexpr std::size_t kNewMemoNumber = 72;
constexpr std::size_t kNewListA = 80;
constexpr std::size_t kNewListB1 = 142;
constexpr std::size_t kNewListB2 = 152;
constexpr std::size_t kNewListB3 = 162;

// The moves of the converter's steps, in its order; the lists and the
// narrowed number are checked on their own.
const std::vector<FieldMove> kStep2To5 = {
    {169, 2, 138, 2},
    {52, 5, 50, 8, Move::Cleaned},
    {137, 4, 106, 4},
    {153, 4, 122, 4},
    {159, 4, 128, 4},
    {129, 2, 68, 2},
    {157, 2, 126, 2},
    {0, 25, 0, 25, Move::Cleaned},
};
// Kept apart from kStep7 because this count is copied before list A: when list A fails, the count
// is already in place but nothing of kStep7 is.
const FieldMove kCountA = {101, 2, 78, 2};
const std::vector<FieldMove> kStep7 = {
    {167, 2, 136, 2},
    {59, 2, 70, 2},
    {149, 2, 118, 2},
    {123, 2, 76, 2},
};
// Opens with the count of lists B, which is copied only after the lists themselves, so a failure
// inside them leaves new bytes 140 and 141 unassigned.
const std::vector<FieldMove> kStep9To11 = {
    {171, 2, 140, 2},
    {50, 2, 58, 2},
    {25, 25, 25, 25, Move::Cleaned},
    {57, 2, 60, 2},
    {151, 2, 120, 2},
    {213, 2, 182, 2},
    {141, 4, 110, 4},
    {163, 4, 132, 4},
    {131, 4, 100, 4},
    {145, 4, 114, 4},
    {135, 2, 104, 2},
    {219, 2, 200, 2},
    {215, 4, 188, 4},
    {221, 2, 206, 2},
};

std::vector<FieldMove> join(std::initializer_list<std::vector<FieldMove>> parts) {
    std::vector<FieldMove> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class TapesFile : public ConverterTest {
protected:
    // Starts from the pattern and overwrites only the fields that steer the conversion. The free
    // text is blank, so no memo is saved unless a test puts a text there, and the default 1234
    // fits in 16 bits.
    Bytes oldTape(std::int32_t countA, std::int32_t countB, std::int64_t wide = 1234) {
        Bytes old = patternRecord(kOldLength);
        putText(old, kOldFreeText, padded("", 40));
        putInt16(old, kOldCountA, countA);
        putInt16(old, kOldCountB, countB);
        putInt32(old, kOldWide, wide);
        return old;
    }

    // The caller's buffer keeps whatever was assigned before the failure, so callers compare it
    // afterwards. An exception of another type is not caught here and fails the test by itself.
    void convertExpectingFailure(const Bytes& old, Bytes& fresh, platform::ErrorNumber expected) {
        try {
            renovex::convertTapeRecord(old, fresh, context);
            ADD_FAILURE() << "no failure";
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.number(), expected);
        }
    }
};

TEST_F(TapesFile, EveryFieldLandsAtItsNewOffset) {
    // 10 and 5 fill the arrays exactly, so every list element is copied.
    Bytes old = oldTape(10, 5, -32768);
    putText(old, kOldFreeText, padded(cp("Cópia dublada, estojo rachado"), 40));
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertTapeRecord(old, fresh, context);

    std::vector<FieldMove> moves = join({kStep2To5, {kCountA}, kStep7, kStep9To11});
    // Ten elements of 2 bytes make 20 for list A; five elements make 10, 10 and 20 bytes for lists
    // B, the last having 4-byte elements.
    moves.push_back({kOldListA, 20, kNewListA, 20});
    moves.push_back({kOldListB1, 10, kNewListB1, 10});
    moves.push_back({kOldListB2, 10, kNewListB2, 10});
    moves.push_back({kOldListB3, 20, kNewListB3, 20});
    expectLayout(old, fresh, moves,
                 {{kNewNarrow, int16Bytes(-32768)},
                  {62, int16Bytes(1)},
                  {64, int16Bytes(0)},
                  {184, int32Bytes(0)},
                  {kNewMemoNumber, int32Bytes(1)}});
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 29, cp("Cópia dublada, estojo rachado")}}));
}

// The first elements go to 188 (4 bytes), 200 and 206 (2 bytes each). Elements two and three
// therefore occupy 192 to 199, 202 to 205 and 208 to 211, which must keep the zeros the buffer
// started with.
TEST_F(TapesFile, ElementsTwoAndThreeOfTheNewArraysAreNeverWritten) {
    Bytes fresh(kNewLength, 0);
    renovex::convertTapeRecord(oldTape(0, 0), fresh, context);
    EXPECT_EQ(slice(fresh, 192, 8), Bytes(8, 0));
    EXPECT_EQ(slice(fresh, 202, 4), Bytes(4, 0));
    EXPECT_EQ(slice(fresh, 208, 4), Bytes(4, 0));
}

TEST_F(TapesFile, TheWideNumberNarrowsTo16BitsOrFailsBeforeAnythingIsAssigned) {
    struct Case {
        std::int64_t wide;
        bool fits;
    };
    for (Case c : {Case{32767, true}, Case{-32768, true}, Case{0, true}, Case{32768, false}, Case{-32769, false},
                   Case{70000, false}}) {
        SCOPED_TRACE(c.wide);
        // Counts of 2 stay inside both arrays, so the wide number is the only thing that can fail
        // here.
        Bytes old = oldTape(2, 2, c.wide);
        Bytes fresh(kNewLength, kLeftover);
        if (c.fits) {
            renovex::convertTapeRecord(old, fresh, context);
            EXPECT_EQ(getInt16(fresh, kNewNarrow), c.wide);
        } else {
            convertExpectingFailure(old, fresh, platform::ErrorNumber::Overflow);
            EXPECT_EQ(fresh, Bytes(kNewLength, kLeftover));
        }
    }
}

TEST_F(TapesFile, ListCountsFailOneElementPastTheirArrays) {
    struct Case {
        std::int32_t countA;
        std::int32_t countB;
        std::vector<FieldMove> assigned;  // besides the narrowed number
    };
    const std::vector<Case> cases = {
        // List A: elements 1 to 10 copied, then element 11 fails.
        {11, 0, join({kStep2To5, {kCountA, {kOldListA, 20, kNewListA, 20}}})},
        // Lists B: elements 1 to 5 of all three copied, then element 6 fails.
        {0, 6,
         join({kStep2To5, {kCountA}, kStep7,
               {{kOldListB1, 10, kNewListB1, 10}, {kOldListB2, 10, kNewListB2, 10}, {kOldListB3, 20, kNewListB3, 20}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countA << "/" << c.countB);
        Bytes old = oldTape(c.countA, c.countB, 300);
        // A text that would be saved as a memo, so that the empty memo list at the end shows that
        // a record failing in its lists saves none.
        putText(old, kOldFreeText, padded("Devolver ao distribuidor", 40));
        Bytes fresh(kNewLength, kLeftover);
        convertExpectingFailure(old, fresh, platform::ErrorNumber::SubscriptOutOfRange);
        expectLayout(old, fresh, c.assigned, {{kNewNarrow, int16Bytes(300)}});
    }
    EXPECT_TRUE(memos().empty());
}

TEST_F(TapesFile, TextsLoseTheirNulsAndBlankFreeTextsSaveNothing) {
    struct Case {
        std::string text52;
        std::string expected50;
        std::string freeText;
    };
    // The lengths are given explicitly because a plain literal would end at its first NUL. "ABCD"
    // and a NUL fill 5 old bytes; the NUL becomes a space and three more spaces fill the 8 new
    // ones.
    const std::vector<Case> cases = {
        {std::string("ABCD\0", 5), "ABCD    ", padded("", 40)},
        {std::string("\0\0\0\0\0", 5), "        ", std::string(40, '\0')},
        {"LEG12", "LEG12   ", padded(std::string("\0\0 ", 3), 40, '\0')},
    };
    for (const Case& c : cases) {
        Bytes old = oldTape(0, 0);
        putText(old, kOldText52, c.text52);
        putText(old, kOldFreeText, c.freeText);
        Bytes fresh(kNewLength, kLeftover);
        renovex::convertTapeRecord(old, fresh, context);
        EXPECT_EQ(getText(fresh, 50, 8), c.expected50);
        EXPECT_EQ(getInt32(fresh, kNewMemoNumber), 0);
    }
    EXPECT_TRUE(memos().empty());
}

}  // namespace
}  // namespace convtest::tapes
