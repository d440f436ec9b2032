#pragma once
// A record converter reads the old-record buffer and assigns the new-record
// buffer field by field, in its file's order: after a failure and Ignore the
// record is written as far as it was converted, so the order is observable.
// It has no failure handling of its own: a Failure it raises belongs to the
// pass step that ran it.
#include <cstdint>
#include <functional>

#include "common/update_files.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/record_bytes.hpp"
#include "conversion/text_cleaning.hpp"

namespace renovex {

struct ConverterContext {
    TextCleaner& cleaner;
    MemoStore& memos;
    // Number of the record being converted (told to the seals converter).
    std::int32_t recordNumber = 0;
};

using RecordConverter = std::function<void(fields::ConstBytes oldRecord, fields::Bytes newRecord, ConverterContext& context)>;

// The converters themselves are declared with the files they convert
// (common/update_files.hpp).

}  // namespace renovex
