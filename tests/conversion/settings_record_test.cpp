#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::settings {
namespace {

constexpr std::size_t kOldLength = 1136;
constexpr std::size_t kNewLength = 1214;
constexpr std::size_t kOldCount = 700;
constexpr std::size_t kNewCount = 730;

// Steps 1 to 3 of the conversion: number 194, the text table, the count and
// the three lists it counts (here all ten elements).
const std::vector<FieldMove> kUpToTheCountedLists = {
    {194, 2, 224, 2},
    {196, 500, 226, 500},
    {700, 2, 730, 2},
    {702, 250, 732, 250},
    {952, 100, 982, 100},
    {1052, 20, 1082, 20},
};
const std::vector<FieldMove> kLaterMoves = {
    {1072, 2, 1102, 2},
    {1074, 2, 1104, 2},
    {1076, 2, 1106, 2},
    {1078, 2, 1108, 2},
    {696, 4, 726, 4},
    {1080, 4, 1112, 4},  // the two values of each group
    {1094, 4, 1126, 4},
    {1108, 4, 1140, 4},
    {1122, 4, 1154, 4},
    {4, 20, 4, 20},  // elements 1 to 10 of the three lists
    {24, 20, 34, 20},
    {44, 20, 64, 20},
    {0, 2, 0, 2},
    {2, 2, 2, 2},
};

Bytes repeated(const Bytes& element, std::size_t times) {
    Bytes all;
    for (std::size_t i = 0; i < times; ++i) all.insert(all.end(), element.begin(), element.end());
    return all;
}

class SettingsRecord : public ConverterTest {
protected:
    Bytes oldSettings(std::int32_t count) {
        Bytes old = patternRecord(kOldLength);
        putInt16(old, kOldCount, count);
        return old;
    }
};

TEST_F(SettingsRecord, EveryFieldLandsAtItsNewOffsetAndTheDroppedAreasLeaveNoTrace) {
    Bytes old = oldSettings(10);
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertSettingsRecord(old, fresh, context);

    std::vector<FieldMove> moves = kUpToTheCountedLists;
    moves.insert(moves.end(), kLaterMoves.begin(), kLaterMoves.end());
    // The group lists (new 1116, 1130, 1144, 1158, 1172, 1186, 1200) are never
    // written: they keep what the buffer held, zero on a fresh one.
    expectLayout(old, fresh, moves,
                 {{24, repeated(slice(old, 22, 2), 5)},
                  {54, repeated(slice(old, 42, 2), 5)},
                  {84, repeated(slice(old, 62, 2), 5)},
                  {94, Bytes(130, 0)},
                  {1110, Bytes(2, 0)},
                  {1168, Bytes(4, 0)},
                  {1182, Bytes(4, 0)},
                  {1196, Bytes(4, 0)},
                  {1210, Bytes(4, 0)}});
    EXPECT_TRUE(memos().empty());
}

TEST_F(SettingsRecord, TheThreeListsGrowTo15RepeatingElement10) {
    Bytes old = oldSettings(0);
    for (std::int32_t i = 0; i < 10; ++i) {
        putInt16(old, 4 + 2 * static_cast<std::size_t>(i), i + 1);
        putInt16(old, 24 + 2 * static_cast<std::size_t>(i), 100 * (i + 1));
        putInt16(old, 44 + 2 * static_cast<std::size_t>(i), -(i + 1));
    }
    Bytes fresh(kNewLength, 0);

    renovex::convertSettingsRecord(old, fresh, context);

    const std::vector<std::int32_t> list1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10};
    const std::vector<std::int32_t> list2 = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000, 1000, 1000, 1000, 1000};
    const std::vector<std::int32_t> list3 = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -10, -10, -10, -10, -10};
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(getInt16(fresh, 4 + 2 * i), list1[i]) << i;
        EXPECT_EQ(getInt16(fresh, 34 + 2 * i), list2[i]) << i;
        EXPECT_EQ(getInt16(fresh, 64 + 2 * i), list3[i]) << i;
    }
}

// The counted lists are checked with the other converters' in
// list_count_test.cpp; the text table before them is copied whole, NULs
// included, whatever the count.
TEST_F(SettingsRecord, TheTextTableIsCopiedWholeWhateverTheCount) {
    for (std::int32_t count : {-3, 0, 3}) {
        SCOPED_TRACE(count);
        Bytes old = oldSettings(count);
        putText(old, 196, std::string("Com\0NUL", 7));
        Bytes fresh(kNewLength, 0);

        renovex::convertSettingsRecord(old, fresh, context);

        EXPECT_EQ(slice(fresh, 226, 500), slice(old, 196, 500));
        EXPECT_EQ(getText(fresh, 226, 7), std::string("Com\0NUL", 7));
    }
}

TEST_F(SettingsRecord, ACountAbove10FailsAtElement11AfterCopyingTheFirstTen) {
    Bytes old = oldSettings(11);
    Bytes fresh(kNewLength, kLeftover);

    try {
        renovex::convertSettingsRecord(old, fresh, context);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.number(), platform::ErrorNumber::SubscriptOutOfRange);
    }

    // Only steps 1 to 3 happened: everything of steps 4 to 9 is untouched.
    expectLayout(old, fresh, kUpToTheCountedLists, {});
}

}  // namespace
}  // namespace convtest::settings
