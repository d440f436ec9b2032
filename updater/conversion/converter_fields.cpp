/*
 * Moves single fields from an old record's bytes to a new record's, each helper taking its offset
 * and width from a layout constant. Texts are read, cleaned and assigned again, while numbers and
 * count lists cross as raw bytes. Free text leaves the record for the memo store, and only its
 * memo number is written back.
 */
#include "conversion/converter_fields.hpp"

#include <algorithm>
#include <limits>

#include "platform/failure.hpp"

namespace renovex::fields {

Field ArrayField::element(std::int32_t index) const {
    checkIndex(index, size);
    // Elements count from 1: element 3 of a list at offset 295 with 2-byte elements starts at 295
    // + 2 * 2 = 299.
    return {offset + static_cast<std::size_t>(index - 1) * elementWidth, elementWidth};
}

std::string readTextField(ConstBytes from, Field source) {
    return readText(from, source.offset, source.width);
}

void copyField(ConstBytes from, Field source, Bytes to, Field target) {
    // A layout pairing fields of different widths is a programming error, not data.
    if (source.width != target.width) throw platform::Failure(platform::ErrorNumber::InvalidCall);
    copy(from, source.offset, to, target.offset, source.width);
}

void assignCleaned(ConstBytes from, Field source, Bytes to, Field target, TextCleaner& cleaner) {
    assignText(to, target.offset, target.width, cleaner.tiraNulos(readText(from, source.offset, source.width)));
}

void copyCountedList(ConstBytes from, Field sourceCount, ArrayField sourceList, Bytes to, Field targetCount,
                     ArrayField targetList) {
    copyField(from, sourceCount, to, targetCount);
    const std::int32_t count = readInt16(from, sourceCount.offset);
    for (std::int32_t i = 1; i <= count; ++i) copyField(from, sourceList.element(i), to, targetList.element(i));
}

void clearField(Bytes to, Field target) {
    // The offset is compared first, so that the unsigned subtraction cannot wrap.
    if (target.offset > to.size() || target.width > to.size() - target.offset) {
        throw platform::Failure(platform::ErrorNumber::SubscriptOutOfRange);
    }
    std::fill_n(to.begin() + static_cast<std::ptrdiff_t>(target.offset), target.width, std::uint8_t{0});
}

void setNumber(Bytes to, Field target, std::int32_t value) {
    if (target.width == 4) {
        writeInt32(to, target.offset, value);
        return;
    }
    // A width other than 2 or 4 raises the same Overflow as a value beyond 16 bits.
    if (target.width != 2 || value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw platform::Failure(platform::ErrorNumber::Overflow);
    }
    writeInt16(to, target.offset, static_cast<std::int16_t>(value));
}

void saveFreeText(std::string text, Bytes to, Field memoNumberField, MemoStore& memos) {
    // Stays 0 when the text is only spaces or the store's save does not finish.
    std::int32_t memoNumber = 0;
    memos.salvaMemo(memoNumber, text);
    writeInt32(to, memoNumberField.offset, memoNumber);
}

}  // namespace renovex::fields
