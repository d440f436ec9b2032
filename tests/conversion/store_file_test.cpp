/*
 * Checks convertStoreRecord, which keeps the first 286 bytes as they are and puts a 4-byte memo
 * number in place of the free text that follows. The text itself goes to the memo store without
 * its outer spaces; a blank one saves nothing and gives number 0.
 */
#include <gtest/gtest.h>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"

namespace convtest::store {
namespace {

constexpr std::size_t kOldLength = 326;
constexpr std::size_t kNewLength = 290;
// The old text and the new number start at the same offset: 286 + 40 = 326 and 286 + 4 = 290.
constexpr std::size_t kFreeText = 286;
constexpr std::size_t kMemoNumber = 286;

class StoreFile : public ConverterTest {};

TEST_F(StoreFile, TheFirst286BytesAreKeptNulsIncluded) {
    Bytes old = patternRecord(kOldLength);
    putText(old, kFreeText, padded(cp("Abre aos domingos"), 40));
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertStoreRecord(old, fresh, context);

    expectLayout(old, fresh, {{0, 286, 0, 286}}, {{kMemoNumber, int32Bytes(1)}});
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 17, cp("Abre aos domingos")}}));
}

TEST_F(StoreFile, TheFreeTextIsTrimmedButNotCleaned) {
    // With three memos already stored, the first text saved here must get number 4.
    saveEarlierMemos({"a", "b", "c"});
    struct Case {
        std::string freeText;
        std::int32_t memoNumber;
        std::string saved;  // "" when nothing is saved
    };
    // Forty NULs are not blank and are saved in full. In the last case the outer spaces go but the
    // NUL stays, 16 + 1 = 17 bytes.
    const std::vector<Case> cases = {
        {padded("", 40), 0, ""},
        {std::string(40, '\0'), 4, std::string(40, '\0')},
        {padded(std::string("   Locadora Estrela\0", 20), 40), 5, std::string("Locadora Estrela\0", 17)},
    };
    std::vector<SavedMemo> expected = memos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoNumber);
        Bytes old = patternRecord(kOldLength);
        putText(old, kFreeText, c.freeText);
        Bytes fresh(kNewLength, kLeftover);

        renovex::convertStoreRecord(old, fresh, context);

        EXPECT_EQ(getInt32(fresh, kMemoNumber), c.memoNumber);
        if (!c.saved.empty()) {
            const SavedMemo& last = expected.back();
            expected.push_back({last.start + last.length, static_cast<std::int32_t>(c.saved.size()), c.saved});
        }
        EXPECT_EQ(memos(), expected);
    }
}

}  // namespace
}  // namespace convtest::store
