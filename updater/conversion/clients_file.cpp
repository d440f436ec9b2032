// DadosCli.lpd: 375-byte records become 347-byte records. The sixth text
// widens to 50 characters, the free text moves to the memo store, and two
// 4-byte fields are appended.
#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::ArrayField;
using fields::Field;

// Each offset is the previous field's offset plus its width, and a list takes width times
// elements: kListA21 starts at 285 and fills 2 * 10 bytes, so kCountB22 starts at 305. The layout
// describes files already on disk, so its values are fixed.
struct OldClient {
    static constexpr std::size_t kLength = kClientsFile.oldLength;
    static constexpr Field kText1{0, 15};
    static constexpr Field kText2{15, 35};
    static constexpr Field kText3{50, 12};
    static constexpr Field kText4{62, 15};
    static constexpr Field kNumber5{77, 4};
    static constexpr Field kText6{81, 40};
    static constexpr Field kNumber7{121, 4};
    static constexpr Field kText8{125, 20};
    static constexpr Field kText9{145, 15};
    static constexpr Field kText10{160, 12};
    static constexpr Field kText11{172, 12};
    static constexpr Field kText12{184, 12};
    static constexpr Field kText13{196, 25};
    static constexpr Field kFreeText14{221, 50};
    static constexpr Field kNumber15{271, 2};
    static constexpr Field kNumber16{273, 2};
    static constexpr Field kNumber17{275, 2};
    static constexpr Field kNumber18{277, 4};
    static constexpr Field kNumber19{281, 2};
    static constexpr Field kCountA20{283, 2};
    static constexpr ArrayField kListA21{285, 2, 10};
    static constexpr Field kCountB22{305, 2};
    static constexpr ArrayField kListB23{307, 2, 15};
    static constexpr Field kNumber24{337, 4};
    static constexpr Field kNumber25{341, 4};
    static constexpr Field kNumber26{345, 2};
    static constexpr Field kNumber27{347, 4};
    static constexpr Field kNumber28{351, 4};
    static constexpr Field kText29{355, 20};
};

// kText6 is 10 bytes wider, so kNumber7 to kText13 sit 10 bytes later than in OldClient. Once the
// 50-byte free text gives way to a 4-byte memo number, the rest sits 36 bytes earlier: kNumber15
// moves from 271 to 235. In all, 375 + 10 - 50 + 4 + 8 = 347.
struct NewClient {
    static constexpr std::size_t kLength = kClientsFile.newLength;
    static constexpr Field kText1{0, 15};
    static constexpr Field kText2{15, 35};
    static constexpr Field kText3{50, 12};
    static constexpr Field kText4{62, 15};
    static constexpr Field kNumber5{77, 4};
    static constexpr Field kText6{81, 50};
    static constexpr Field kNumber7{131, 4};
    static constexpr Field kText8{135, 20};
    static constexpr Field kText9{155, 15};
    static constexpr Field kText10{170, 12};
    static constexpr Field kText11{182, 12};
    static constexpr Field kText12{194, 12};
    static constexpr Field kText13{206, 25};
    // The number has to fill bytes 231 to 234, between the end of kText13 (206 + 25) and
    // kNumber15. Its offset comes from kClientsFile, so the two must be changed together.
    static constexpr Field kMemoNumber14{kClientsFile.memoNumberOffset, 4};
    static constexpr Field kNumber15{235, 2};
    static constexpr Field kNumber16{237, 2};
    static constexpr Field kNumber17{239, 2};
    static constexpr Field kNumber18{241, 4};
    static constexpr Field kNumber19{245, 2};
    static constexpr Field kCountA20{247, 2};
    static constexpr ArrayField kListA21{249, 2, 10};
    static constexpr Field kCountB22{269, 2};
    static constexpr ArrayField kListB23{271, 2, 15};
    static constexpr Field kNumber24{301, 4};
    static constexpr Field kNumber25{305, 4};
    static constexpr Field kNumber26{309, 2};
    static constexpr Field kNumber27{311, 4};
    static constexpr Field kNumber28{315, 4};
    static constexpr Field kText29{319, 20};
    static constexpr Field kNumber30{339, 4};
    static constexpr Field kNumber31{343, 4};
};

// These tie the end of the last field to the record length: 355 + 20 = 375 and 343 + 4 = 347. They
// do not compare neighbouring fields, so a field moved inside the record has to be checked by
// hand.
static_assert(OldClient::kText29.offset + OldClient::kText29.width == OldClient::kLength);
static_assert(NewClient::kNumber31.offset + NewClient::kNumber31.width == NewClient::kLength);

}  // namespace

// newRecord is the same buffer for record after record, so a field left unassigned would carry the
// previous client's value. For that reason each field of NewClient gets a value below, and a field
// added to the layout needs its own line here.
void convertClientRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldClient;
    using New = NewClient;
    using fields::assignCleaned;
    using fields::copyField;
    auto& cleaner = context.cleaner;

    // Source and destination fields are passed separately, which lets kText6 go from 40 bytes to
    // 50 in the same call as the texts of unchanged width.
    assignCleaned(oldRecord, Old::kText1, newRecord, New::kText1, cleaner);
    assignCleaned(oldRecord, Old::kText2, newRecord, New::kText2, cleaner);
    assignCleaned(oldRecord, Old::kText3, newRecord, New::kText3, cleaner);
    assignCleaned(oldRecord, Old::kText4, newRecord, New::kText4, cleaner);
    assignCleaned(oldRecord, Old::kText6, newRecord, New::kText6, cleaner);
    assignCleaned(oldRecord, Old::kText8, newRecord, New::kText8, cleaner);
    assignCleaned(oldRecord, Old::kText9, newRecord, New::kText9, cleaner);
    assignCleaned(oldRecord, Old::kText10, newRecord, New::kText10, cleaner);
    assignCleaned(oldRecord, Old::kText11, newRecord, New::kText11, cleaner);
    assignCleaned(oldRecord, Old::kText12, newRecord, New::kText12, cleaner);
    assignCleaned(oldRecord, Old::kText13, newRecord, New::kText13, cleaner);
    assignCleaned(oldRecord, Old::kText29, newRecord, New::kText29, cleaner);

    // Numbers bypass the cleaner. Both layouts give each one the same width, so only the position
    // changes: kNumber7 goes from 121 to 131.
    copyField(oldRecord, Old::kNumber5, newRecord, New::kNumber5);
    copyField(oldRecord, Old::kNumber7, newRecord, New::kNumber7);
    copyField(oldRecord, Old::kNumber15, newRecord, New::kNumber15);
    copyField(oldRecord, Old::kNumber16, newRecord, New::kNumber16);
    copyField(oldRecord, Old::kNumber17, newRecord, New::kNumber17);
    copyField(oldRecord, Old::kNumber18, newRecord, New::kNumber18);
    copyField(oldRecord, Old::kNumber19, newRecord, New::kNumber19);
    copyField(oldRecord, Old::kNumber24, newRecord, New::kNumber24);
    copyField(oldRecord, Old::kNumber25, newRecord, New::kNumber25);
    copyField(oldRecord, Old::kNumber26, newRecord, New::kNumber26);
    copyField(oldRecord, Old::kNumber27, newRecord, New::kNumber27);
    copyField(oldRecord, Old::kNumber28, newRecord, New::kNumber28);

    // A count and its list travel in one call, and both layouts have room for the same 10 and 15
    // elements.
    fields::copyCountedList(oldRecord, Old::kCountA20, Old::kListA21, newRecord, New::kCountA20, New::kListA21);
    fields::copyCountedList(oldRecord, Old::kCountB22, Old::kListB23, newRecord, New::kCountB22, New::kListB23);

    fields::setNumber(newRecord, New::kNumber30, 0);
    fields::setNumber(newRecord, New::kNumber31, 0);
    // Cleared before the memo is saved: if saveFreeText assigns no number, the record holds 0 and
    // not the memo number of the previous client.
    fields::setNumber(newRecord, New::kMemoNumber14, 0);

    fields::saveFreeText(cleaner.tiraNulos(fields::readTextField(oldRecord, Old::kFreeText14)), newRecord,
                         New::kMemoNumber14, context.memos);
}

}  // namespace renovex
