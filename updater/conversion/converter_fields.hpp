#pragma once
// Named fields of the old and new layouts, and the few moves every record
// converter is made of. Layouts list their fields as Field / ArrayField
// constants; the converters then read as their assignment order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/record_bytes.hpp"
#include "conversion/record_converter.hpp"

namespace renovex::fields {

struct Field {
    std::size_t offset;
    std::size_t width;
};

// A fixed array of equal elements, numbered from 1.
struct ArrayField {
    std::size_t offset;
    std::size_t elementWidth;
    std::int32_t size;

    // Element `index`; an index outside 1..size raises the out-of-range failure.
    Field element(std::int32_t index) const;
};

// The bytes of a text field as a text.
std::string readTextField(ConstBytes from, Field source);
// Bytes copied unchanged (numbers, and texts the conversion keeps as they are).
void copyField(ConstBytes from, Field source, Bytes to, Field target);
// The old text without NULs, assigned to a field that may be wider (filled
// with spaces).
void assignCleaned(ConstBytes from, Field source, Bytes to, Field target, TextCleaner& cleaner);
// A list's count copied as it stands, then elements 1 to the count (none for
// a count of 0 or less). Elements after the count keep what the previous
// record left; a count beyond the array fails after its last element.
void copyCountedList(ConstBytes from, Field sourceCount, ArrayField sourceList, Bytes to, Field targetCount,
                     ArrayField targetList);
// Every byte of the field set to zero.
void clearField(Bytes to, Field target);
// A 2-byte or 4-byte number field set to a value.
void setNumber(Bytes to, Field target, std::int32_t value);

// Moves a free text to the memo store and keeps its memo number in the
// target field (0 when the text is blank). The field is written after the
// store has answered, so it never holds a half-made value.
void saveFreeText(std::string text, Bytes to, Field memoNumberField, MemoStore& memos);

}  // namespace renovex::fields
