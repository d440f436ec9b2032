/*
 * Checks convertSealRecord, which turns a 31-byte record into one of 397 bytes. The record number
 * comes from the context, the 25-character text is copied with its NULs turned into spaces, and
 * the single 4-byte value is repeated through a table of 45 entries, followed by a table of ones
 * and a table of zeros. The output buffer starts out filled with kLeftover, so that bytes the
 * converter did not write can be noticed.
 */
#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "platform/failure.hpp"

namespace convtest::seals {
namespace {

constexpr std::size_t kOldLength = 31;
constexpr std::size_t kNewLength = 397;

// The three fields fill the record without a gap: 25 bytes of text, 4 of value and 2 of number
// make 31.
Bytes oldSeal(const std::string& text, std::int64_t tableValue, std::int32_t number29) {
    Bytes old(kOldLength);
    putText(old, 0, text);
    putInt32(old, 25, tableValue);
    putInt16(old, 29, number29);
    return old;
}

// Entry (first, second) of a 3 x 15 table, the first index varying fastest.
std::size_t entryOffset(std::size_t table, std::size_t width, std::size_t first, std::size_t second) {
    // Both indexes count from 1. In the table at 27 with entries of 4 bytes, entry (2, 3) lies at
    // 27 + (2 * 3 + 1) * 4 = 55.
    return table + ((second - 1) * 3 + (first - 1)) * width;
}

class SealsFile : public ConverterTest {};

TEST_F(SealsFile, EveryFieldOfTheNewRecord) {
    struct Case {
        std::int32_t recordNumber;
        std::string text;
        std::string cleanedText;
        Bytes tableValue;
        std::int32_t number29;
    };
    const std::vector<Case> cases = {
        {1, padded(cp("Selo ouro — lançamento"), 25), padded(cp("Selo ouro — lançamento"), 25), {0x00, 0x00, 0xC0, 0x3F}, 7},
        {12, padded(cp(std::string("Promo\0\0ção", 12)), 25, '\0'), padded(cp("Promo  ção"), 25), {0xFF, 0xFF, 0xFF, 0x7F}, -1},
        {32767, std::string(25, '\0'), std::string(25, ' '), {0x01, 0x02, 0x03, 0x04}, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordNumber);
        Bytes old = oldSeal(c.text, 0, c.number29);
        // The value is set and compared as raw bytes, so it has to arrive bit for bit, whatever
        // number it stands for.
        std::copy(c.tableValue.begin(), c.tableValue.end(), old.begin() + 25);
        Bytes fresh(kNewLength, kLeftover);
        context.recordNumber = c.recordNumber;

        renovex::convertSealRecord(old, fresh, context);

        EXPECT_EQ(getInt16(fresh, 0), c.recordNumber);
        EXPECT_EQ(getText(fresh, 2, 25), c.cleanedText);
        for (std::size_t first = 1; first <= 3; ++first) {
            for (std::size_t second = 1; second <= 15; ++second) {
                SCOPED_TRACE(testing::Message() << "entry " << first << "," << second);
                EXPECT_EQ(slice(fresh, entryOffset(27, 4, first, second), 4), c.tableValue);
                EXPECT_EQ(getInt16(fresh, entryOffset(207, 2, first, second)), 1);
                EXPECT_EQ(getInt16(fresh, entryOffset(297, 2, first, second)), 0);
            }
        }
        EXPECT_EQ(getInt16(fresh, 387), c.number29);
        // These 8 bytes close the record: 389 + 8 = 397.
        EXPECT_EQ(slice(fresh, 389, 8), (Bytes{0, 0, 1, 0, 0, 0, 0, 0}));
    }
    EXPECT_TRUE(memos().empty());
}

TEST_F(SealsFile, TheTablesFillTheGapBetweenTextAndNumbersExactly) {
    // Each table holds 45 entries back to back: 27 + 180 = 207, 207 + 90 = 297, 297 + 90 = 387.
    Bytes old = oldSeal("X", 0x0A0B0C0D, 5);
    Bytes fresh(kNewLength, kLeftover);
    context.recordNumber = 3;
    renovex::convertSealRecord(old, fresh, context);
    // Walks the tables by plain offsets instead of entryOffset, so a mistake in that formula could
    // not hide here.
    for (std::size_t at = 27; at < 207; at += 4) EXPECT_EQ(getInt32(fresh, at), 0x0A0B0C0D) << at;
    for (std::size_t at = 207; at < 297; at += 2) EXPECT_EQ(getInt16(fresh, at), 1) << at;
    for (std::size_t at = 297; at < 387; at += 2) EXPECT_EQ(getInt16(fresh, at), 0) << at;
}

TEST_F(SealsFile, ARecordNumberBeyond16BitsFailsInsteadOfWrapping) {
    Bytes old = oldSeal("Y", 1, 1);
    Bytes fresh(kNewLength, kLeftover);
    context.recordNumber = 32768;
    try {
        renovex::convertSealRecord(old, fresh, context);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.number(), platform::ErrorNumber::Overflow);
    }
    // The buffer is still all leftover, so the number has to be checked before the first byte is
    // written.
    EXPECT_EQ(fresh, Bytes(kNewLength, kLeftover));
}

}  // namespace
}  // namespace convtest::seals
