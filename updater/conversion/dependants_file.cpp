// DadosDep.lpd: 363-byte records become 335-byte records. Field 7 widens from
// 40 to 50 characters, the free text moves to the memo store, two 4-byte
// numbers are appended.
#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::ArrayField;
using fields::Field;

// The fields lie back to back from byte 0, each starting where the one before it ends, up to byte
// 363. The number in a name is the field's position in the record, and the same number in
// NewDependant is the same field, so a pairing of unequal numbers in the converter would be a
// mix-up.
struct OldDependant {
    static constexpr std::size_t kLength = kDependantsFile.oldLength;
    static constexpr Field kNumber1{0, 2};
    static constexpr Field kText2{2, 15};
    static constexpr Field kText3{17, 35};
    static constexpr Field kText4{52, 12};
    static constexpr Field kText5{64, 15};
    static constexpr Field kNumber6{79, 4};
    static constexpr Field kText7{83, 40};
    static constexpr Field kNumber8{123, 4};
    static constexpr Field kText9{127, 20};
    static constexpr Field kText10{147, 15};
    static constexpr Field kText11{162, 12};
    static constexpr Field kText12{174, 12};
    static constexpr Field kText13{186, 12};
    static constexpr Field kText14{198, 25};
    static constexpr Field kFreeText15{223, 50};
    static constexpr Field kNumber16{273, 2};
    static constexpr Field kNumber17{275, 2};
    static constexpr Field kNumber18{277, 4};
    static constexpr Field kNumber19{281, 2};
    static constexpr Field kText20{283, 10};
    static constexpr Field kListCount21{293, 2};
    static constexpr ArrayField kList22{295, 2, 15};
    static constexpr Field kNumber23{325, 4};
    static constexpr Field kNumber24{329, 4};
    static constexpr Field kNumber25{333, 2};
    static constexpr Field kNumber26{335, 4};
    static constexpr Field kNumber27{339, 4};
    static constexpr Field kText28{343, 20};
};

struct NewDependant {
    static constexpr std::size_t kLength = kDependantsFile.newLength;
    static constexpr Field kNumber1{0, 2};
    static constexpr Field kText2{2, 15};
    static constexpr Field kText3{17, 35};
    static constexpr Field kText4{52, 12};
    static constexpr Field kText5{64, 15};
    static constexpr Field kNumber6{79, 4};
    // The ten added characters push the fields after this one up by 10, so kNumber8 moves from 123
    // to 133.
    static constexpr Field kText7{83, 50};
    static constexpr Field kNumber8{133, 4};
    static constexpr Field kText9{137, 20};
    static constexpr Field kText10{157, 15};
    static constexpr Field kText11{172, 12};
    static constexpr Field kText12{184, 12};
    static constexpr Field kText13{196, 12};
    static constexpr Field kText14{208, 25};
    // Has to fall at 233, the four bytes between the end of kText14 (208 + 25) and kNumber16 at
    // 237. Four bytes in place of the 50-character text turn the shift of +10 into -36, as
    // kNumber16 going from 273 to 237 shows.
    static constexpr Field kMemoNumber15{kDependantsFile.memoNumberOffset, 4};
    static constexpr Field kNumber16{237, 2};
    static constexpr Field kNumber17{239, 2};
    static constexpr Field kNumber18{241, 4};
    static constexpr Field kNumber19{245, 2};
    static constexpr Field kText20{247, 10};
    static constexpr Field kListCount21{257, 2};
    // Same element width and size as the old list. The element width must match because copyField
    // refuses unequal widths, and the size because each element is checked against both arrays.
    static constexpr ArrayField kList22{259, 2, 15};
    static constexpr Field kNumber23{289, 4};
    static constexpr Field kNumber24{293, 4};
    static constexpr Field kNumber25{297, 2};
    static constexpr Field kNumber26{299, 4};
    static constexpr Field kNumber27{303, 4};
    static constexpr Field kText28{307, 20};
    // These two have no old counterpart. They bring the total to 363 + 10 - 46 + 8 = 335.
    static constexpr Field kNumber29{327, 4};
    static constexpr Field kNumber30{331, 4};
};
}  // namespace

// Fills the new record field by field and leaves the memo store for last. A list count above 15
// raises its failure before that point, so a record that fails there has not added a memo that
// nothing points at.
void convertDependantRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldDependant;
    using New = NewDependant;
    using fields::assignCleaned;
    using fields::copyField;
    auto& cleaner = context.cleaner;

    assignCleaned(oldRecord, Old::kText2, newRecord, New::kText2, cleaner);
    assignCleaned(oldRecord, Old::kText3, newRecord, New::kText3, cleaner);
    assignCleaned(oldRecord, Old::kText4, newRecord, New::kText4, cleaner);
    assignCleaned(oldRecord, Old::kText5, newRecord, New::kText5, cleaner);
    // The 40 old characters are followed by at least ten spaces in the wider field.
    assignCleaned(oldRecord, Old::kText7, newRecord, New::kText7, cleaner);
    assignCleaned(oldRecord, Old::kText9, newRecord, New::kText9, cleaner);
    assignCleaned(oldRecord, Old::kText10, newRecord, New::kText10, cleaner);
    assignCleaned(oldRecord, Old::kText11, newRecord, New::kText11, cleaner);
    assignCleaned(oldRecord, Old::kText12, newRecord, New::kText12, cleaner);
    assignCleaned(oldRecord, Old::kText13, newRecord, New::kText13, cleaner);
    assignCleaned(oldRecord, Old::kText14, newRecord, New::kText14, cleaner);
    assignCleaned(oldRecord, Old::kText20, newRecord, New::kText20, cleaner);
    assignCleaned(oldRecord, Old::kText28, newRecord, New::kText28, cleaner);

    // Numbers are copied as bytes without being interpreted, so old and new widths have to agree;
    // a mismatch raises InvalidCall on the first record converted.
    copyField(oldRecord, Old::kNumber1, newRecord, New::kNumber1);
    copyField(oldRecord, Old::kNumber6, newRecord, New::kNumber6);
    copyField(oldRecord, Old::kNumber8, newRecord, New::kNumber8);
    copyField(oldRecord, Old::kNumber16, newRecord, New::kNumber16);
    copyField(oldRecord, Old::kNumber17, newRecord, New::kNumber17);
    copyField(oldRecord, Old::kNumber18, newRecord, New::kNumber18);
    copyField(oldRecord, Old::kNumber19, newRecord, New::kNumber19);
    copyField(oldRecord, Old::kNumber23, newRecord, New::kNumber23);
    copyField(oldRecord, Old::kNumber24, newRecord, New::kNumber24);
    copyField(oldRecord, Old::kNumber25, newRecord, New::kNumber25);
    copyField(oldRecord, Old::kNumber26, newRecord, New::kNumber26);
    copyField(oldRecord, Old::kNumber27, newRecord, New::kNumber27);

    // Elements after the count keep what the previous record left.
    fields::copyCountedList(oldRecord, Old::kListCount21, Old::kList22, newRecord, New::kListCount21, New::kList22);

    // Written for each record, since the buffer may still hold the previous record's bytes and the
    // old layout has nothing to copy here.
    fields::setNumber(newRecord, New::kNumber29, 0);
    fields::setNumber(newRecord, New::kNumber30, 0);
    // Cleared before the text is read and saved, so that a failure on the way leaves 0 here and
    // not the memo number of the record before.
    fields::setNumber(newRecord, New::kMemoNumber15, 0);

    // NULs are taken out before the store sees the text, because the store trims spaces only. A
    // field holding nothing but NULs and spaces thus counts as blank and keeps memo number 0.
    fields::saveFreeText(cleaner.tiraNulos(fields::readTextField(oldRecord, Old::kFreeText15)), newRecord,
                         New::kMemoNumber15, context.memos);
}

// Checks only where the last field ends (343 + 20 = 363). When a field in the middle changes its
// width, the offsets after it have to be worked out again by hand.
static_assert(OldDependant::kText28.offset + OldDependant::kText28.width == OldDependant::kLength);
static_assert(NewDependant::kNumber30.offset + NewDependant::kNumber30.width == NewDependant::kLength);

}  // namespace renovex
