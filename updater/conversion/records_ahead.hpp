#pragma once
// Records converted a block at a time: read at once, converted one after
// another in memory, and written at once after the memos they saved. A
// block costs a few system calls where record by record it cost two or
// more a record. Anything on the way that would put a box to the operator
// (a failed read, conversion, memo or write) undoes the block instead; the
// caller then converts it one record at a time, as it always did, so the
// box appears for the same record with the same outcome.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/files.hpp"

namespace renovex {

class MemoStore;

class RecordsAhead {
public:
    // memos: the store the conversion saves into, or none.
    RecordsAhead(std::size_t oldLength, std::size_t newLength, MemoStore* memos);

    std::int32_t blockRecords() const { return blockRecords_; }

    // Converts records first..last of data into converted: each is read into
    // oldRecord and converted by convertOne(number) into newRecord, as one
    // at a time would. True when all of them and their memos are written;
    // false when none is, with both buffers and the memo store as they were
    // (a file that never opened gives false at once).
    bool convert(platform::RecordFile* data, platform::RecordFile* converted, std::int32_t first, std::int32_t last,
                 std::span<std::uint8_t> oldRecord, std::span<std::uint8_t> newRecord,
                 const std::function<void(std::int32_t)>& convertOne);

private:
    std::size_t oldLength_;
    std::size_t newLength_;
    MemoStore* memos_;
    std::int32_t blockRecords_;
    std::vector<std::uint8_t> read_;
    std::vector<std::uint8_t> converted_;
    std::vector<std::uint8_t> oldBefore_;
    std::vector<std::uint8_t> newBefore_;
};

}  // namespace renovex
