// The counted lists of the four converters that have them: a count within
// its list's capacity copies that many elements (none for zero or a negative
// count), and the elements after it keep what the previous record left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "support/test_names.hpp"

namespace convtest::list_count {
namespace {

// A list a count governs: where its elements are, old and new, their width
// and how many the new record has room for.
struct CountedList {
    std::size_t oldOffset;
    std::size_t newOffset;
    std::size_t elementWidth;
    std::size_t capacity;
};

// A 16-bit count, its place in both records and the lists it governs.
struct Count {
    std::size_t oldOffset;
    std::size_t newOffset;
    std::vector<CountedList> lists;
};

using Converter = void (*)(fields::ConstBytes, fields::Bytes, renovex::ConverterContext&);

struct ListLayout {
    Converter convert;
    std::size_t oldLength;
    std::size_t newLength;
    std::vector<Count> counts;
    // Puts fields the converter checks before the lists in a valid state.
    void (*prepare)(Bytes& old);
};

const ListLayout kSettings{renovex::convertSettingsRecord, 1136, 1214,
                           {{700, 730, {{702, 732, 25, 10}, {952, 982, 10, 10}, {1052, 1082, 2, 10}}}},
                           [](Bytes&) {}};
const ListLayout kClients{renovex::convertClientRecord, 375, 347,
                          {{283, 247, {{285, 249, 2, 10}}}, {305, 269, {{307, 271, 2, 15}}}},
                          [](Bytes& old) { putText(old, 221, padded("", 50)); }};
const ListLayout kDependants{renovex::convertDependantRecord, 363, 335, {{293, 257, {{295, 259, 2, 15}}}},
                             [](Bytes& old) { putText(old, 223, padded("", 50)); }};
// Count B governs three lists of five elements, the third of 4-byte ones.
const ListLayout kTapes{renovex::convertTapeRecord, 223, 212,
                        {{101, 78, {{103, 80, 2, 10}}},
                         {171, 140, {{173, 142, 2, 5}, {183, 152, 2, 5}, {193, 162, 4, 5}}}},
                        [](Bytes& old) {
                            putText(old, 61, padded("", 40));
                            putInt32(old, 125, 1234);  // the wide number, narrowed to 16 bits
                        }};

struct ListCase {
    const char* name;
    const ListLayout* layout;
    std::vector<std::int32_t> counts;  // one for each of the layout's counts
};

// A failing case named by its name, not its bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class CountedLists : public ConverterTest, public testing::WithParamInterface<ListCase> {};

TEST_P(CountedLists, CopyTheCountedElementsAndLeaveTheRest) {
    const ListCase& c = GetParam();
    const ListLayout& layout = *c.layout;
    ASSERT_EQ(c.counts.size(), layout.counts.size());
    Bytes old = patternRecord(layout.oldLength);
    layout.prepare(old);
    for (std::size_t i = 0; i < c.counts.size(); ++i) putInt16(old, layout.counts[i].oldOffset, c.counts[i]);
    Bytes fresh(layout.newLength, kLeftover);

    layout.convert(old, fresh, context);

    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        const Count& count = layout.counts[i];
        SCOPED_TRACE(testing::Message() << "count at old offset " << count.oldOffset << ": " << c.counts[i]);
        EXPECT_EQ(getInt16(fresh, count.newOffset), c.counts[i]);
        for (const CountedList& list : count.lists) {
            const auto copied = static_cast<std::size_t>(std::max(c.counts[i], 0));
            ASSERT_LE(copied, list.capacity);
            const std::size_t copiedBytes = copied * list.elementWidth;
            const std::size_t restBytes = (list.capacity - copied) * list.elementWidth;
            EXPECT_EQ(slice(fresh, list.newOffset, copiedBytes), slice(old, list.oldOffset, copiedBytes))
                << "list at new offset " << list.newOffset;
            EXPECT_EQ(slice(fresh, list.newOffset + copiedBytes, restBytes), Bytes(restBytes, kLeftover))
                << "list at new offset " << list.newOffset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FourConverters, CountedLists,
    testing::Values(ListCase{"settings_negative", &kSettings, {-3}}, ListCase{"settings_zero", &kSettings, {0}},
                    ListCase{"settings_three", &kSettings, {3}}, ListCase{"settings_full", &kSettings, {10}},
                    ListCase{"clients_negative_and_zero", &kClients, {-4, 0}},
                    ListCase{"clients_zero_and_negative", &kClients, {0, -1}},
                    ListCase{"clients_three_and_full", &kClients, {3, 15}},
                    ListCase{"clients_full_and_seven", &kClients, {10, 7}},
                    ListCase{"dependants_negative", &kDependants, {-1}},
                    ListCase{"dependants_zero", &kDependants, {0}},
                    ListCase{"dependants_three", &kDependants, {3}},
                    ListCase{"dependants_full", &kDependants, {15}},
                    ListCase{"tapes_zero_and_negative", &kTapes, {0, -1}},
                    ListCase{"tapes_four_and_two", &kTapes, {4, 2}},
                    ListCase{"tapes_full_and_full", &kTapes, {10, 5}}),
    testsupport::ByName());

}  // namespace
}  // namespace convtest::list_count
