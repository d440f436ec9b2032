#include "conversion/records_ahead.hpp"

#include <algorithm>

#include "common/guard.hpp"
#include "conversion/memo_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {
// About this many bytes of the longer record layout a block: few system
// calls, and little memory.
constexpr std::size_t kBlockBytes = 64 * 1024;
}  // namespace

RecordsAhead::RecordsAhead(std::size_t oldLength, std::size_t newLength, MemoStore* memos)
    : oldLength_(oldLength),
      newLength_(newLength),
      memos_(memos),
      blockRecords_(static_cast<std::int32_t>(
          std::max<std::size_t>(1, kBlockBytes / std::max({oldLength, newLength, std::size_t{1}})))) {}

bool RecordsAhead::convert(platform::RecordFile* data, platform::RecordFile* converted, std::int32_t first,
                           std::int32_t last, std::span<std::uint8_t> oldRecord, std::span<std::uint8_t> newRecord,
                           const std::function<void(std::int32_t)>& convertOne) {
    if (data == nullptr || converted == nullptr || last < first) return false;
    if (oldRecord.size() != oldLength_ || newRecord.size() != newLength_) return false;
    const auto count = static_cast<std::size_t>(last - first + 1);
    // A field the converter leaves alone keeps what the previous record put
    // there: record by record must start again from these.
    oldBefore_.assign(oldRecord.begin(), oldRecord.end());
    newBefore_.assign(newRecord.begin(), newRecord.end());
    try {
        WithheldBoxesScope withheld;
        if (memos_ != nullptr) memos_->beginAhead();
        read_.resize(count * oldLength_);
        data->readRecords(first, read_);
        converted_.resize(count * newLength_);
        for (std::size_t k = 0; k < count; ++k) {
            std::copy_n(read_.begin() + static_cast<std::ptrdiff_t>(k * oldLength_), oldLength_, oldRecord.begin());
            convertOne(first + static_cast<std::int32_t>(k));
            std::copy(newRecord.begin(), newRecord.end(),
                      converted_.begin() + static_cast<std::ptrdiff_t>(k * newLength_));
        }
        // The memos first, as one record at a time puts them before its record.
        if (memos_ != nullptr) memos_->writeAhead();
        converted->writeRecords(first, converted_);
        if (memos_ != nullptr) memos_->endAhead();
        return true;
    } catch (const platform::Failure&) {
    } catch (const BoxWithheld&) {
    }
    std::copy(oldBefore_.begin(), oldBefore_.end(), oldRecord.begin());
    std::copy(newBefore_.begin(), newBefore_.end(), newRecord.begin());
    if (memos_ != nullptr) memos_->abandonAhead();
    return false;
}

}  // namespace renovex
