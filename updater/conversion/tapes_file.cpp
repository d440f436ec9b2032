// DadosFit.lpd: 223-byte records become 212-byte records, rearranged. The
// free text moves to the memo store, a 5-character text widens to 8, one
// 32-bit number narrows to 16 bits, and new fields get fixed values.
#include <limits>

#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {
using fields::ArrayField;
using fields::Field;

// Offsets in the old record, back to back from 0 to 222. The number in each name is the field's
// byte offset, which makes the pairs in convertTapeRecord easy to check against the two layouts.
struct OldTape {
    static constexpr std::size_t kLength = kTapesFile.oldLength;
    static constexpr Field kText0{0, 25};
    static constexpr Field kText25{25, 25};
    static constexpr Field kNumber50{50, 2};
    static constexpr Field kText52{52, 5};
    static constexpr Field kNumber57{57, 2};
    static constexpr Field kNumber59{59, 2};
    static constexpr Field kFreeText61{61, 40};
    static constexpr Field kCountA101{101, 2};
    static constexpr ArrayField kListA103{103, 2, 10};
    static constexpr Field kNumber123{123, 2};
    static constexpr Field kWideNumber125{125, 4};
    static constexpr Field kNumber129{129, 2};
    static constexpr Field kNumber131{131, 4};
    static constexpr Field kNumber135{135, 2};
    static constexpr Field kNumber137{137, 4};
    static constexpr Field kNumber141{141, 4};
    static constexpr Field kNumber145{145, 4};
    static constexpr Field kNumber149{149, 2};
    static constexpr Field kNumber151{151, 2};
    static constexpr Field kNumber153{153, 4};
    static constexpr Field kNumber157{157, 2};
    static constexpr Field kNumber159{159, 4};
    static constexpr Field kNumber163{163, 4};
    static constexpr Field kNumber167{167, 2};
    static constexpr Field kNumber169{169, 2};
    // One count for three parallel lists of 5, whose elements are 2, 2 and 4 bytes wide: 173 + 10
    // = 183, 183 + 10 = 193 and 193 + 20 = 213.
    static constexpr Field kCountB171{171, 2};
    static constexpr ArrayField kListB1_173{173, 2, 5};
    static constexpr ArrayField kListB2_183{183, 2, 5};
    static constexpr ArrayField kListB3_193{193, 4, 5};
    static constexpr Field kNumber213{213, 2};
    static constexpr Field kNumber215{215, 4};
    static constexpr Field kNumber219{219, 2};
    static constexpr Field kNumber221{221, 2};
};

// Offsets in the new record. The old bytes 131 to 214 keep their relative order and land 31 bytes
// earlier (131 becomes 100, 213 becomes 182); the fields around that stretch are rearranged one by
// one.
struct NewTape {
    static constexpr std::size_t kLength = kTapesFile.newLength;
    static constexpr Field kText0{0, 25};
    static constexpr Field kText25{25, 25};
    static constexpr Field kText50{50, 8};
    static constexpr Field kNumber58{58, 2};
    static constexpr Field kNumber60{60, 2};
    static constexpr Field kNumber62{62, 2};
    static constexpr Field kNumber64{64, 2};
    static constexpr Field kNarrowNumber66{66, 2};
    static constexpr Field kNumber68{68, 2};
    static constexpr Field kNumber70{70, 2};
    // Taken from kTapesFile, while its neighbours are literals: kNumber70 ends at 72 and kNumber76
    // starts at 76, so the described offset has to stay 72 for the fields not to overlap.
    static constexpr Field kMemoNumber72{kTapesFile.memoNumberOffset, 4};
    static constexpr Field kNumber76{76, 2};
    static constexpr Field kCountA78{78, 2};
    static constexpr ArrayField kListA80{80, 2, 10};
    static constexpr Field kNumber100{100, 4};
    static constexpr Field kNumber104{104, 2};
    static constexpr Field kNumber106{106, 4};
    static constexpr Field kNumber110{110, 4};
    static constexpr Field kNumber114{114, 4};
    static constexpr Field kNumber118{118, 2};
    static constexpr Field kNumber120{120, 2};
    static constexpr Field kNumber122{122, 4};
    static constexpr Field kNumber126{126, 2};
    static constexpr Field kNumber128{128, 4};
    static constexpr Field kNumber132{132, 4};
    static constexpr Field kNumber136{136, 2};
    static constexpr Field kNumber138{138, 2};
    static constexpr Field kCountB140{140, 2};
    static constexpr ArrayField kListB1_142{142, 2, 5};
    static constexpr ArrayField kListB2_152{152, 2, 5};
    static constexpr ArrayField kListB3_162{162, 4, 5};
    static constexpr Field kNumber182{182, 2};
    static constexpr Field kNumber184{184, 4};
    // Arrays C1 to C3 (1 to 3 each): only element 1 is ever assigned.
    static constexpr ArrayField kArrayC1_188{188, 4, 3};
    static constexpr ArrayField kArrayC2_200{200, 2, 3};
    static constexpr ArrayField kArrayC3_206{206, 2, 3};
};

static_assert(OldTape::kNumber221.offset + OldTape::kNumber221.width == OldTape::kLength);
// Counts all three elements of the last array, though only its first is assigned: 206 + 3 x 2 =
// 212.
static_assert(NewTape::kArrayC3_206.offset + 3 * NewTape::kArrayC3_206.elementWidth == NewTape::kLength);

// Passes a value through unchanged when it fits a signed 16-bit field and raises Overflow
// otherwise: 32767 is returned, 32768 fails, and so does -32769. Cutting off the upper bytes
// instead would store a different number without notice.
std::int32_t narrowedTo16Bits(std::int32_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        throw platform::Failure(platform::ErrorNumber::Overflow);
    }
    return value;
}
}  // namespace

// Converts one tape record. newRecord can still hold the previous record's values, so any field or
// element not assigned here carries them over. If the narrowing check fails, nothing of this tape
// has been assigned yet; a later failure leaves the fields done up to that point, which is why the
// sequence matters.
void convertTapeRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldTape;
    using New = NewTape;
    using fields::assignCleaned;
    using fields::copyField;
    auto& cleaner = context.cleaner;

    // Checked before anything of the record is assigned.
    fields::setNumber(newRecord, New::kNarrowNumber66,
                      narrowedTo16Bits(fields::readInt32(oldRecord, Old::kWideNumber125.offset)));
    // From here on, plain copies join fields of equal width, and the bytes are not interpreted.
    copyField(oldRecord, Old::kNumber169, newRecord, New::kNumber138);
    assignCleaned(oldRecord, Old::kText52, newRecord, New::kText50, cleaner);
    copyField(oldRecord, Old::kNumber137, newRecord, New::kNumber106);
    copyField(oldRecord, Old::kNumber153, newRecord, New::kNumber122);
    copyField(oldRecord, Old::kNumber159, newRecord, New::kNumber128);
    copyField(oldRecord, Old::kNumber129, newRecord, New::kNumber68);
    copyField(oldRecord, Old::kNumber157, newRecord, New::kNumber126);
    assignCleaned(oldRecord, Old::kText0, newRecord, New::kText0, cleaner);

    // Elements after a count keep what the previous record left.
    fields::copyCountedList(oldRecord, Old::kCountA101, Old::kListA103, newRecord, New::kCountA78, New::kListA80);

    copyField(oldRecord, Old::kNumber167, newRecord, New::kNumber136);
    copyField(oldRecord, Old::kNumber59, newRecord, New::kNumber70);
    copyField(oldRecord, Old::kNumber149, newRecord, New::kNumber118);
    copyField(oldRecord, Old::kNumber123, newRecord, New::kNumber76);

    // Signed, so zero or a negative count skips the loop. With a count of 2, old offsets 173 and
    // 175 go to 142 and 144, 183 and 185 to 152 and 154, and 193 and 197 to 162 and 166; elements
    // 3 to 5 keep their earlier content.
    const std::int32_t countB = fields::readInt16(oldRecord, Old::kCountB171.offset);
    for (std::int32_t i = 1; i <= countB; ++i) {
        copyField(oldRecord, Old::kListB1_173.element(i), newRecord, New::kListB1_142.element(i));
        copyField(oldRecord, Old::kListB2_183.element(i), newRecord, New::kListB2_152.element(i));
        copyField(oldRecord, Old::kListB3_193.element(i), newRecord, New::kListB3_162.element(i));
    }
    // The count follows its elements: when one of the copies above fails, the new record still
    // shows the count it held before this tape.
    copyField(oldRecord, Old::kCountB171, newRecord, New::kCountB140);
    copyField(oldRecord, Old::kNumber50, newRecord, New::kNumber58);

    assignCleaned(oldRecord, Old::kText25, newRecord, New::kText25, cleaner);

    copyField(oldRecord, Old::kNumber57, newRecord, New::kNumber60);
    copyField(oldRecord, Old::kNumber151, newRecord, New::kNumber120);
    copyField(oldRecord, Old::kNumber213, newRecord, New::kNumber182);
    copyField(oldRecord, Old::kNumber141, newRecord, New::kNumber110);
    copyField(oldRecord, Old::kNumber163, newRecord, New::kNumber132);
    copyField(oldRecord, Old::kNumber131, newRecord, New::kNumber100);
    copyField(oldRecord, Old::kNumber145, newRecord, New::kNumber114);
    copyField(oldRecord, Old::kNumber135, newRecord, New::kNumber104);
    // A single old number becomes element 1 of a three-element array; elements 2 and 3 are not
    // written. The same holds for kArrayC1_188 and kArrayC3_206 below.
    copyField(oldRecord, Old::kNumber219, newRecord, New::kArrayC2_200.element(1));

    // The next three fields have no source in the old record and get the same values for every
    // tape.
    fields::setNumber(newRecord, New::kNumber64, 0);
    fields::setNumber(newRecord, New::kNumber62, 1);
    fields::setNumber(newRecord, New::kNumber184, 0);
    copyField(oldRecord, Old::kNumber215, newRecord, New::kArrayC1_188.element(1));
    copyField(oldRecord, Old::kNumber221, newRecord, New::kArrayC3_206.element(1));
    // Clears the number the previous tape may have left in the buffer. If the save below fails,
    // this record then holds 0 and does not point to another tape's text.
    fields::setNumber(newRecord, New::kMemoNumber72, 0);

    // Kept as the last step because the memo store grows with it: a failure in any field above
    // ends the conversion before a text is saved for this tape. The text goes through tiraNulos
    // first, while the store record's free text is handed over as it is.
    fields::saveFreeText(cleaner.tiraNulos(fields::readTextField(oldRecord, Old::kFreeText61)), newRecord,
                         New::kMemoNumber72, context.memos);
}

}  // namespace renovex
