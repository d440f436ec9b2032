// DadosLoc.lpd: the store's single 326-byte record becomes 290 bytes. Every
// field keeps its place; the last one, a free text, moves to the memo store.
// Texts are taken as they are, NULs included: this file is not cleaned.
#include "common/update_files.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/record_converter.hpp"

namespace renovex {

namespace {
using fields::Field;

// Both layouts agree up to offset 285.
struct StoreFields {
    // The fields follow one another without gaps, each offset being the previous offset plus its
    // width: 160 + 4 gives 164, 164 + 20 gives 184. Changing one width therefore moves all the
    // later fields in both layouts.
    static constexpr Field kText0{0, 25};
    static constexpr Field kText25{25, 25};
    static constexpr Field kText50{50, 30};
    static constexpr Field kText80{80, 20};
    static constexpr Field kText100{100, 20};
    static constexpr Field kText120{120, 40};
    static constexpr Field kNumber160{160, 4};
    static constexpr Field kText164{164, 20};
    static constexpr Field kText184{184, 15};
    static constexpr Field kText199{199, 25};
    static constexpr Field kText224{224, 12};
    static constexpr Field kText236{236, 25};
    static constexpr Field kText261{261, 25};
};

struct OldStore : StoreFields {
    static constexpr std::size_t kLength = kStoreFile.oldLength;
    static constexpr Field kFreeText286{286, 40};
};

struct NewStore : StoreFields {
    static constexpr std::size_t kLength = kStoreFile.newLength;
    // The offset comes from the file's description in kStoreFile rather than from a literal; the
    // assertion below holds it to the last four bytes of the record.
    static constexpr Field kMemoNumber286{kStoreFile.memoNumberOffset, 4};
};

static_assert(OldStore::kFreeText286.offset + OldStore::kFreeText286.width == OldStore::kLength);
static_assert(NewStore::kMemoNumber286.offset + NewStore::kMemoNumber286.width == NewStore::kLength);
// Ties the shared part to byte 286, where the old free text starts: 261 + 25 = 286.
static_assert(StoreFields::kText261.offset + StoreFields::kText261.width == 286);
}  // namespace

// Copies the shared fields between equal offsets, then replaces the 40-byte text with a 4-byte
// memo number. The sequence differs from the layout and is visible in the output when a step
// fails, so it must not be sorted.
void convertStoreRecord(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context) {
    using Old = OldStore;
    using New = NewStore;
    using fields::copyField;

    copyField(oldRecord, Old::kText164, newRecord, New::kText164);
    copyField(oldRecord, Old::kNumber160, newRecord, New::kNumber160);
    copyField(oldRecord, Old::kText80, newRecord, New::kText80);
    copyField(oldRecord, Old::kText184, newRecord, New::kText184);
    copyField(oldRecord, Old::kText236, newRecord, New::kText236);
    copyField(oldRecord, Old::kText120, newRecord, New::kText120);
    copyField(oldRecord, Old::kText100, newRecord, New::kText100);
    copyField(oldRecord, Old::kText0, newRecord, New::kText0);
    copyField(oldRecord, Old::kText25, newRecord, New::kText25);
    copyField(oldRecord, Old::kText50, newRecord, New::kText50);
    copyField(oldRecord, Old::kText261, newRecord, New::kText261);
    copyField(oldRecord, Old::kText224, newRecord, New::kText224);
    copyField(oldRecord, Old::kText199, newRecord, New::kText199);
    // Set before the save, so that a failure in the next step leaves 0 here and not whatever the
    // buffer held.
    fields::setNumber(newRecord, New::kMemoNumber286, 0);

    // Comes last because it can add to the memo files: a failure in an earlier copy leaves the
    // function before a memo is stored for this record.
    fields::saveFreeText(fields::readTextField(oldRecord, Old::kFreeText286), newRecord, New::kMemoNumber286,
                         context.memos);
}

}  // namespace renovex
