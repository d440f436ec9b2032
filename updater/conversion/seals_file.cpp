// FitaSelo.lpd: 31-byte records become 397-byte records. The new record
// carries its own record number, the old text and numbers, and three tables
// of 3 x 15 entries filled from the old record or with starting values.
#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::Field;

struct OldSeal {
    static constexpr std::size_t kLength = kSealsFile.oldLength;
    static constexpr Field kText{0, 25};
    static constexpr Field kTableValue{25, 4};
    static constexpr Field kNumber29{29, 2};
};

// A 3 x 15 table whose first index varies fastest.
struct Table {
    std::size_t offset;
    std::size_t entryWidth;
    static constexpr std::int32_t kFirstSize = 3;
    static constexpr std::int32_t kSecondSize = 15;

    Field entry(std::int32_t first, std::int32_t second) const {
        fields::checkIndex(first, kFirstSize);
        fields::checkIndex(second, kSecondSize);
        const auto position = static_cast<std::size_t>((second - 1) * kFirstSize + (first - 1));
        return {offset + position * entryWidth, entryWidth};
    }
};

struct NewSeal {
    static constexpr std::size_t kLength = kSealsFile.newLength;
    static constexpr Field kRecordNumber{0, 2};
    static constexpr Field kText{2, 25};
    static constexpr Table kCopiedTable{27, 4};
    static constexpr Table kOnesTable{207, 2};
    static constexpr Table kZerosTable{297, 2};
    static constexpr Field kNumber387{387, 2};
    static constexpr Field kNumber389{389, 2};
    static constexpr Field kNumber391{391, 2};
    static constexpr Field kNumber393{393, 4};
};

static_assert(OldSeal::kNumber29.offset + OldSeal::kNumber29.width == OldSeal::kLength);
static_assert(NewSeal::kNumber393.offset + NewSeal::kNumber393.width == NewSeal::kLength);
}  // namespace

void convertSealRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldSeal;
    using New = NewSeal;

    // A record number beyond 16 bits fails with an overflow instead of wrapping.
    fields::setNumber(newRecord, New::kRecordNumber, context.recordNumber);
    fields::assignCleaned(oldRecord, Old::kText, newRecord, New::kText, context.cleaner);
    fields::copyField(oldRecord, Old::kNumber29, newRecord, New::kNumber387);
    for (std::int32_t first = 1; first <= Table::kFirstSize; ++first) {
        for (std::int32_t second = 1; second <= Table::kSecondSize; ++second) {
            fields::copyField(oldRecord, Old::kTableValue, newRecord, New::kCopiedTable.entry(first, second));
            fields::setNumber(newRecord, New::kOnesTable.entry(first, second), 1);
            fields::setNumber(newRecord, New::kZerosTable.entry(first, second), 0);
        }
    }
    fields::setNumber(newRecord, New::kNumber391, 1);
    fields::setNumber(newRecord, New::kNumber389, 0);
    fields::setNumber(newRecord, New::kNumber393, 0);
}

}  // namespace renovex
