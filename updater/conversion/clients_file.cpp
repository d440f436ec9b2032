// DadosCli.lpd: 375-byte records become 347-byte records. The sixth text
// widens to 50 characters, the free text moves to the memo store, and two
// 4-byte fields are appended.
#include <array>

#include "conversion/record_converter.hpp"

namespace renovex {

namespace {

struct Field {
    std::size_t offset;
    std::size_t width;
};

namespace old_client {
constexpr std::size_t kLength = 375;
constexpr Field kText1{0, 15}, kText2{15, 35}, kText3{50, 12}, kText4{62, 15};
constexpr Field kNumber5{77, 4};
constexpr Field kText6{81, 40};
constexpr Field kNumber7{121, 4};
constexpr Field kText8{125, 20}, kText9{145, 15}, kText10{160, 12}, kText11{172, 12}, kText12{184, 12},
    kText13{196, 25};
constexpr Field kFreeText{221, 50};
constexpr Field kNumbers15To19{271, 12};  // 2, 2, 2, 4, 2 bytes
constexpr std::size_t kCountA = 283, kListA = 285;
constexpr std::size_t kCountB = 305, kListB = 307;
constexpr Field kNumbers24To28{337, 18};  // 4, 4, 2, 4, 4 bytes
constexpr Field kText29{355, 20};
}  // namespace old_client

namespace new_client {
constexpr std::size_t kLength = 347;
constexpr Field kText1{0, 15}, kText2{15, 35}, kText3{50, 12}, kText4{62, 15};
constexpr Field kNumber5{77, 4};
constexpr Field kText6{81, 50};
constexpr Field kNumber7{131, 4};
constexpr Field kText8{135, 20}, kText9{155, 15}, kText10{170, 12}, kText11{182, 12}, kText12{194, 12},
    kText13{206, 25};
constexpr std::size_t kMemoNumber = 231;
constexpr Field kNumbers15To19{235, 12};
constexpr std::size_t kCountA = 247, kListA = 249;
constexpr std::size_t kCountB = 269, kListB = 271;
constexpr Field kNumbers24To28{301, 18};
constexpr Field kText29{319, 20};
constexpr std::size_t kNew30 = 339, kNew31 = 343;
}  // namespace new_client

constexpr std::int32_t kListASize = 10;
constexpr std::int32_t kListBSize = 15;

static_assert(old_client::kText29.offset + old_client::kText29.width == old_client::kLength);
static_assert(new_client::kNew31 + 4 == new_client::kLength);

void copyList(record::ConstBytes from, std::size_t fromCount, std::size_t fromList, record::Bytes to,
              std::size_t toCount, std::size_t toList, std::int32_t size) {
    record::copy(from, fromCount, to, toCount, 2);
    const std::int16_t count = record::readInt16(from, fromCount);
    for (std::int32_t i = 1; i <= count; ++i) {
        record::checkIndex(i, size);
        const auto element = static_cast<std::size_t>(i - 1) * 2;
        record::copy(from, fromList + element, to, toList + element, 2);
    }
}

}  // namespace

void convertClientRecord(record::ConstBytes oldRecord, record::Bytes newRecord, ConverterContext& context) {
    using namespace old_client;
    namespace n = new_client;
    const std::array<std::pair<Field, Field>, 12> texts = {{
        {kText1, n::kText1}, {kText2, n::kText2}, {kText3, n::kText3}, {kText4, n::kText4},
        {kText6, n::kText6}, {kText8, n::kText8}, {kText9, n::kText9}, {kText10, n::kText10},
        {kText11, n::kText11}, {kText12, n::kText12}, {kText13, n::kText13}, {kText29, n::kText29},
    }};
    for (const auto& [from, to] : texts) {
        record::assignText(newRecord, to.offset, to.width,
                           context.cleaner.tiraNulos(record::readText(oldRecord, from.offset, from.width)));
    }
    for (const auto& [from, to] : {std::pair{kNumber5, n::kNumber5}, std::pair{kNumber7, n::kNumber7},
                                   std::pair{kNumbers15To19, n::kNumbers15To19},
                                   std::pair{kNumbers24To28, n::kNumbers24To28}}) {
        record::copy(oldRecord, from.offset, newRecord, to.offset, from.width);
    }
    copyList(oldRecord, kCountA, kListA, newRecord, n::kCountA, n::kListA, kListASize);
    copyList(oldRecord, kCountB, kListB, newRecord, n::kCountB, n::kListB, kListBSize);
    record::writeInt32(newRecord, n::kNew30, 0);
    record::writeInt32(newRecord, n::kNew31, 0);
    record::writeInt32(newRecord, n::kMemoNumber, 0);

    std::int32_t memoNumber = 0;
    std::string freeText = context.cleaner.tiraNulos(record::readText(oldRecord, kFreeText.offset, kFreeText.width));
    context.memos.salvaMemo(memoNumber, freeText);
    record::writeInt32(newRecord, n::kMemoNumber, memoNumber);
}

}  // namespace renovex
