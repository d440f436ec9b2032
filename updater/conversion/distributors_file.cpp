// DadosFrn.lpd: 254-byte records become 258-byte records. The first two texts
// widen, the free text moves to the memo store, and an empty 25-character
// text is added.
#include <string>

#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::Field;

// The number in a name is the field's byte offset in its own layout, so equal names in the old and
// new structs need not be the same field. Here kText164 is 15 wide and becomes the new kText189,
// while the new kText164 takes the old kText139.
struct OldDistributor {
    static constexpr std::size_t kLength = kDistributorsFile.oldLength;
    static constexpr Field kText0{0, 20};
    static constexpr Field kText20{20, 20};
    static constexpr Field kText40{40, 20};
    static constexpr Field kText60{60, 40};
    static constexpr Field kNumber100{100, 4};
    static constexpr Field kText104{104, 20};
    static constexpr Field kText124{124, 15};
    static constexpr Field kText139{139, 25};
    static constexpr Field kText164{164, 15};
    static constexpr Field kText179{179, 25};
    static constexpr Field kFreeText204{204, 50};
};

// The first text grows by 10 and the second by 15, so the fields after them move up by 25, as from
// kNumber100 to kNumber125.
struct NewDistributor {
    static constexpr std::size_t kLength = kDistributorsFile.newLength;
    static constexpr Field kText0{0, 30};
    static constexpr Field kText30{30, 35};
    static constexpr Field kText65{65, 20};
    static constexpr Field kText85{85, 40};
    static constexpr Field kNumber125{125, 4};
    static constexpr Field kText129{129, 20};
    static constexpr Field kText149{149, 15};
    static constexpr Field kText164{164, 25};
    static constexpr Field kText189{189, 15};
    static constexpr Field kText204{204, 25};
    static constexpr Field kEmptyText229{229, 25};
    static constexpr Field kMemoNumber254{kDistributorsFile.memoNumberOffset, 4};
};

static_assert(OldDistributor::kFreeText204.offset + OldDistributor::kFreeText204.width == OldDistributor::kLength);
// Also ties the memo number's offset to the record length: 254 + 4 = 258.
static_assert(NewDistributor::kMemoNumber254.offset + NewDistributor::kMemoNumber254.width ==
              NewDistributor::kLength);
}  // namespace

void convertDistributorRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldDistributor;
    using New = NewDistributor;
    using fields::assignCleaned;
    auto& cleaner = context.cleaner;

    // Pairs go by old offset plus 25, not by equal names: 104 becomes 129. Only the first two
    // texts differ, 0 staying at 0 and 20 moving to 30.
    assignCleaned(oldRecord, Old::kText104, newRecord, New::kText129, cleaner);
    fields::copyField(oldRecord, Old::kNumber100, newRecord, New::kNumber125);
    assignCleaned(oldRecord, Old::kText40, newRecord, New::kText65, cleaner);
    assignCleaned(oldRecord, Old::kText124, newRecord, New::kText149, cleaner);

    assignCleaned(oldRecord, Old::kText20, newRecord, New::kText30, cleaner);
    assignCleaned(oldRecord, Old::kText179, newRecord, New::kText204, cleaner);
    assignCleaned(oldRecord, Old::kText60, newRecord, New::kText85, cleaner);
    assignCleaned(oldRecord, Old::kText0, newRecord, New::kText0, cleaner);

    assignCleaned(oldRecord, Old::kText164, newRecord, New::kText189, cleaner);
    assignCleaned(oldRecord, Old::kText139, newRecord, New::kText164, cleaner);

    // Assigning an empty text fills the 25 characters with spaces, where clearField would leave
    // zero bytes.
    fields::assignText(newRecord, New::kEmptyText229.offset, New::kEmptyText229.width, std::string());
    // Set to 0 first, so the previous record's memo number cannot remain if reading or saving the
    // free text fails.
    fields::setNumber(newRecord, New::kMemoNumber254, 0);

    // Comes last because it can add to the memo store, which a failure in an earlier field should
    // not have touched. A blank text adds nothing and leaves 0.
    fields::saveFreeText(cleaner.tiraNulos(fields::readTextField(oldRecord, Old::kFreeText204)), newRecord,
                         New::kMemoNumber254, context.memos);
}

}  // namespace renovex
