// Lumitape.ini: the settings record grows from 1136 to 1214 bytes. Three
// lists of 10 numbers grow to 15 (the new elements repeat element 10), four
// groups grow to seven with their lists starting again from zero, and a
// 130-byte block starts again from zero. Texts are kept as they are.
#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::ArrayField;
using fields::Field;

// A group: two 2-byte values followed by a list of five 2-byte numbers.
struct Group {
    // Byte position of the group in its record. The group takes 14 bytes: the two values at +0 and
    // +2, then the list at +4, which has no accessor because the conversion never copies it.
    std::size_t offset;
    constexpr Field firstValue() const { return {offset, 2}; }
    constexpr Field secondValue() const { return {offset + 2, 2}; }
};

// Offsets in the old record. Bytes 64 to 193, between kList3 and kNumber194, are not named because
// nothing reads them; they are the 130-byte block that the new record starts again from zero.
struct OldSettings {
    static constexpr std::size_t kLength = kSettingsFile.oldLength;
    static constexpr Field kNumber0{0, 2};
    static constexpr Field kNumber2{2, 2};
    static constexpr ArrayField kList1{4, 2, 10};
    static constexpr ArrayField kList2{24, 2, 10};
    static constexpr ArrayField kList3{44, 2, 10};
    static constexpr Field kNumber194{194, 2};
    static constexpr ArrayField kTextTable{196, 20, 25};
    static constexpr Field kNumber696{696, 4};
    static constexpr Field kCountABC{700, 2};
    // Lists A, B and C run in parallel: element i of each belongs to the same entry, and kCountABC
    // tells how many of the 10 entries are in use.
    static constexpr ArrayField kListA{702, 25, 10};
    static constexpr ArrayField kListB{952, 10, 10};
    static constexpr ArrayField kListC{1052, 2, 10};
    static constexpr Field kNumber1072{1072, 2};
    static constexpr Field kNumber1074{1074, 2};
    static constexpr Field kNumber1076{1076, 2};
    static constexpr Field kNumber1078{1078, 2};
    static constexpr Group kGroup1{1080};
    static constexpr Group kGroup2{1094};
    static constexpr Group kGroup3{1108};
    static constexpr Group kGroup4{1122};
};

// Offsets in the new record. The three widened lists add 3 x 5 x 2 = 30 bytes, so what follows the
// cleared block sits 30 bytes later than before (194 becomes 224, 1078 becomes 1108). The inserted
// kNumber1110 makes that 32 for the groups (1080 becomes 1112). With three more groups of 14 bytes
// and the final 4-byte number, the growth is 30 + 2 + 42 + 4 = 78 bytes.
struct NewSettings {
    static constexpr std::size_t kLength = kSettingsFile.newLength;
    static constexpr std::int32_t kWidenedListSize = 15;
    static constexpr Field kNumber0{0, 2};
    static constexpr Field kNumber2{2, 2};
    static constexpr ArrayField kList1{4, 2, kWidenedListSize};
    static constexpr ArrayField kList2{34, 2, kWidenedListSize};
    static constexpr ArrayField kList3{64, 2, kWidenedListSize};
    static constexpr Field kClearedTable94{94, 124};  // 2 x 31 2-byte numbers
    static constexpr Field kClearedArray218{218, 4};  // 1 to 2 of 2-byte numbers
    static constexpr Field kNumber222{222, 2};
    static constexpr Field kNumber224{224, 2};
    static constexpr ArrayField kTextTable{226, 20, 25};
    static constexpr Field kNumber726{726, 4};
    static constexpr Field kCountABC{730, 2};
    static constexpr ArrayField kListA{732, 25, 10};
    static constexpr ArrayField kListB{982, 10, 10};
    static constexpr ArrayField kListC{1082, 2, 10};
    static constexpr Field kNumber1102{1102, 2};
    static constexpr Field kNumber1104{1104, 2};
    static constexpr Field kNumber1106{1106, 2};
    static constexpr Field kNumber1108{1108, 2};
    static constexpr Field kNumber1110{1110, 2};
    static constexpr Group kGroup1{1112};
    static constexpr Group kGroup2{1126};
    static constexpr Group kGroup3{1140};
    static constexpr Group kGroup4{1154};
    static constexpr Group kGroup5{1168};
    static constexpr Group kGroup6{1182};
    static constexpr Group kGroup7{1196};
    static constexpr Field kNumber1210{1210, 4};
};

// 14 is the size of a whole group, its list included: 1122 + 14 = 1136. A changed offset or record
// length stops the build here instead of shifting fields silently.
static_assert(OldSettings::kGroup4.offset + 14 == OldSettings::kLength);
static_assert(NewSettings::kNumber1210.offset + NewSettings::kNumber1210.width == NewSettings::kLength);
static_assert(NewSettings::kClearedTable94.offset + NewSettings::kClearedTable94.width ==
              NewSettings::kClearedArray218.offset);

// Elements 1 to 10 as they were, then 11 to 15 each a copy of element 10.
void widenList(fields::ConstBytes oldRecord, ArrayField oldList, fields::Bytes newRecord, ArrayField newList) {
    // Runs over the old size, so this step fills only elements 1 to 10; the rest are left to
    // repeatLastElement. newList must be at least as long as oldList.
    for (std::int32_t i = 1; i <= oldList.size; ++i) {
        fields::copyField(oldRecord, oldList.element(i), newRecord, newList.element(i));
    }
}

void repeatLastElement(fields::ConstBytes oldRecord, ArrayField oldList, fields::Bytes newRecord, ArrayField newList) {
    // Reads the repeated value from the old record, so it does not depend on widenList having run.
    // For kList1, the old element 10 at offset 22 goes to new offsets 24, 26, 28, 30 and 32.
    for (std::int32_t i = oldList.size + 1; i <= newList.size; ++i) {
        fields::copyField(oldRecord, oldList.element(oldList.size), newRecord, newList.element(i));
    }
}
}  // namespace

// Converts the settings record in one pass. The context is unused, since no text is cleaned and no
// memo is saved. The assignments follow neither layout's order; keep their sequence, because a
// failure part way leaves exactly the fields assigned so far in newRecord.
void convertSettingsRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& /*context*/) {
    using Old = OldSettings;
    using New = NewSettings;
    using fields::copyField;

    copyField(oldRecord, Old::kNumber194, newRecord, New::kNumber224);
    // 25 texts of 20 bytes, copied byte for byte, padding included.
    for (std::int32_t i = 1; i <= Old::kTextTable.size; ++i) {
        copyField(oldRecord, Old::kTextTable.element(i), newRecord, New::kTextTable.element(i));
    }

    copyField(oldRecord, Old::kCountABC, newRecord, New::kCountABC);
    // Read as a signed number: zero or a negative count copies no entry. With a count of 3,
    // entries 1 to 3 of the lists are copied and entries 4 to 10 keep what newRecord held on
    // entry.
    const std::int32_t count = fields::readInt16(oldRecord, Old::kCountABC.offset);
    for (std::int32_t i = 1; i <= count; ++i) {
        copyField(oldRecord, Old::kListA.element(i), newRecord, New::kListA.element(i));
        copyField(oldRecord, Old::kListB.element(i), newRecord, New::kListB.element(i));
        copyField(oldRecord, Old::kListC.element(i), newRecord, New::kListC.element(i));
    }

    copyField(oldRecord, Old::kNumber1072, newRecord, New::kNumber1102);
    copyField(oldRecord, Old::kNumber1074, newRecord, New::kNumber1104);
    copyField(oldRecord, Old::kNumber696, newRecord, New::kNumber726);
    copyField(oldRecord, Old::kNumber1078, newRecord, New::kNumber1108);
    // Only the two leading values of each group are carried over. The five-number lists behind
    // them are not assigned by any step here, so they stay as newRecord held them on entry.
    copyField(oldRecord, Old::kGroup1.firstValue(), newRecord, New::kGroup1.firstValue());
    copyField(oldRecord, Old::kGroup2.firstValue(), newRecord, New::kGroup2.firstValue());
    copyField(oldRecord, Old::kGroup3.firstValue(), newRecord, New::kGroup3.firstValue());
    copyField(oldRecord, Old::kGroup4.firstValue(), newRecord, New::kGroup4.firstValue());
    copyField(oldRecord, Old::kNumber1076, newRecord, New::kNumber1106);
    copyField(oldRecord, Old::kGroup2.secondValue(), newRecord, New::kGroup2.secondValue());
    copyField(oldRecord, Old::kGroup4.secondValue(), newRecord, New::kGroup4.secondValue());
    copyField(oldRecord, Old::kGroup3.secondValue(), newRecord, New::kGroup3.secondValue());
    copyField(oldRecord, Old::kGroup1.secondValue(), newRecord, New::kGroup1.secondValue());

    fields::setNumber(newRecord, New::kNumber1110, 0);
    fields::setNumber(newRecord, New::kNumber1210, 0);
    // The three added groups have no counterpart in the old record, so their leading values are
    // set here.
    for (const Group& added : {New::kGroup5, New::kGroup6, New::kGroup7}) {
        fields::setNumber(newRecord, added.firstValue(), 0);
        fields::setNumber(newRecord, added.secondValue(), 0);
    }

    widenList(oldRecord, Old::kList1, newRecord, New::kList1);
    widenList(oldRecord, Old::kList2, newRecord, New::kList2);
    widenList(oldRecord, Old::kList3, newRecord, New::kList3);
    repeatLastElement(oldRecord, Old::kList1, newRecord, New::kList1);
    repeatLastElement(oldRecord, Old::kList2, newRecord, New::kList2);
    repeatLastElement(oldRecord, Old::kList3, newRecord, New::kList3);

    copyField(oldRecord, Old::kNumber0, newRecord, New::kNumber0);
    copyField(oldRecord, Old::kNumber2, newRecord, New::kNumber2);

    // These three steps cover one unbroken stretch, bytes 94 to 223: 124 + 4 + 2 = 130 bytes.
    fields::clearField(newRecord, New::kClearedTable94);
    fields::clearField(newRecord, New::kClearedArray218);
    fields::setNumber(newRecord, New::kNumber222, 0);
}

}  // namespace renovex
