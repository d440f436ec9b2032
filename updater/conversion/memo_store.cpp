#include "conversion/memo_store.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "conversion/record_bytes.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

constexpr std::size_t kIndexRecordLength = kMemoIndexEntryLength;
constexpr std::size_t kStartOffset = 0;
constexpr std::size_t kLengthOffset = 4;

std::int32_t toInt32(double value) {
    if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())) {
        throw platform::Failure(platform::ErrorNumber::Overflow);
    }
    return static_cast<std::int32_t>(value);
}

std::string trimSpaces(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::int64_t lengthOrZero(platform::FileSystem& files, const std::string& path) {
    try {
        return files.fileLength(path);
    } catch (const platform::Failure& failure) {
        if (failure.number() == platform::ErrorNumber::FileNotFound) return 0;
        throw;
    }
}

// Opened only to be put on the disk, as when nothing was saved this run.
template <class File>
void flushAndClose(std::unique_ptr<File> file) {
    file->flush();
    file->close();
}

}  // namespace

namespace {
ErrorPolicy saveFailureBox(std::function<void()> closeFiles) {
    ErrorPolicy policy = okBox(std::nullopt, platform::Icon::Exclamation, StepResult::Aborted);
    policy.beforeDialog = std::move(closeFiles);
    return policy;
}
}  // namespace

MemoStore::MemoStore(platform::FileSystem& files, platform::Dialogs& dialogs, InstallationFolder installationFolder)
    : files_(files),
      folder_(std::move(installationFolder)),
      guard_(dialogs, saveFailureBox([this] { closeFiles(); })) {}

void MemoStore::forgetClosedFiles() {
    if (!texts_.open()) texts_ = {};
    if (!index_.open()) index_ = {};
}

void MemoStore::closeFiles() noexcept {
    texts_ = {};
    index_ = {};
}

MemoStore::Lengths MemoStore::lengths() {
    forgetClosedFiles();
    return {texts_.open() ? texts_.length : lengthOrZero(files_, folder_.file(kMemoTextsName)),
            index_.open() ? index_.length : lengthOrZero(files_, folder_.file(kMemoIndexName))};
}

void MemoStore::truncateTo(const Lengths& lengths) {
    // Cut by name, with no handle of the store's left open on either file.
    closeFiles();
    const Lengths now = this->lengths();
    if (now.texts > lengths.texts) files_.truncate(folder_.file(kMemoTextsName), lengths.texts);
    if (now.index > lengths.index) files_.truncate(folder_.file(kMemoIndexName), lengths.index);
}

void MemoStore::flushToDisk() {
    forgetClosedFiles();
    try {
        if (texts_.open()) {
            texts_.file->flush();
        } else {
            flushAndClose(files_.openByteFile(folder_.file(kMemoTextsName)));
        }
        if (index_.open()) {
            index_.file->flush();
        } else {
            flushAndClose(files_.openRecordFile(folder_.file(kMemoIndexName), kIndexRecordLength));
        }
    } catch (const platform::Failure&) {
        // A retry puts the files on the disk through fresh handles.
        closeFiles();
        throw;
    }
}

void MemoStore::beginAhead() {
    ahead_ = {};
    ahead_.active = true;
}

void MemoStore::keep(std::int64_t position, std::span<const std::uint8_t> text, std::int32_t number,
                     std::span<const std::uint8_t> entry) {
    if (!ahead_.kept()) {
        ahead_.firstPosition = position;
        ahead_.firstNumber = number;
    }
    const auto keptEntries = static_cast<std::int64_t>(ahead_.index.size() / kIndexRecordLength);
    // Not following the last save kept: saved one at a time instead.
    if (position != ahead_.firstPosition + static_cast<std::int64_t>(ahead_.texts.size()) ||
        number != ahead_.firstNumber + keptEntries) {
        throw platform::Failure(platform::ErrorNumber::InvalidCall);
    }
    ahead_.texts.insert(ahead_.texts.end(), text.begin(), text.end());
    ahead_.index.insert(ahead_.index.end(), entry.begin(), entry.end());
}

void MemoStore::writeAhead() {
    if (!ahead_.kept()) return;
    if (!texts_.open() || !index_.open()) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
    ahead_.writing = true;
    texts_.file->write(ahead_.firstPosition, ahead_.texts);
    index_.file->writeRecords(ahead_.firstNumber, ahead_.index);
}

void MemoStore::endAhead() {
    ahead_ = {};
}

void MemoStore::abandonAhead() {
    const Ahead abandoned = std::exchange(ahead_, {});
    // What was kept never reached the disk, but the lengths the store knew
    // counted it: the next save reads them from the disk again.
    closeFiles();
    if (abandoned.writing) truncateTo(abandoned.before);
}

void MemoStore::salvaMemo(std::int32_t& memoNumber, std::string& text) {
    text = trimSpaces(text);
    if (text.empty()) return;
    StepResult saved = guard_.run([&] {
        forgetClosedFiles();
        // The steps, and what a failure at each leaves behind, are those of
        // a save that opens both files itself; only the opens are kept.
        const std::int64_t indexLength =
            index_.open() ? index_.length : files_.fileLength(folder_.file(kMemoIndexName));
        double next = std::nearbyint(static_cast<double>(indexLength) / kIndexRecordLength + 1);
        memoNumber = toInt32(next);

        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            throw platform::Failure(platform::ErrorNumber::Overflow);
        }
        const auto textLength = static_cast<std::int32_t>(text.size());
        if (!texts_.open()) {
            texts_.file = files_.openByteFile(folder_.file(kMemoTextsName));
            texts_.length = texts_.file->length();
        }
        std::int32_t position = toInt32(static_cast<double>(texts_.length) + 1);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        const std::int64_t textsBefore = texts_.length;
        if (!ahead_.active) texts_.file->write(position, bytes);
        texts_.length = std::max(texts_.length, std::int64_t{position} - 1 + textLength);

        if (!index_.open()) {
            index_.file = files_.openRecordFile(folder_.file(kMemoIndexName), kIndexRecordLength);
            index_.length = indexLength;
        }
        std::uint8_t entry[kIndexRecordLength] = {};
        fields::writeInt32(entry, kStartOffset, position);
        fields::writeInt32(entry, kLengthOffset, textLength);
        if (ahead_.active) {
            if (!ahead_.kept()) ahead_.before = {textsBefore, indexLength};
            keep(position, bytes, memoNumber, entry);
        } else {
            index_.file->write(memoNumber, entry);
        }
        const std::int64_t indexEnd = std::int64_t{memoNumber} * static_cast<std::int64_t>(kIndexRecordLength);
        index_.length = std::max(index_.length, indexEnd);
    });
    // A number whose text or index record was never written must not be
    // kept: no record may point at a missing memo or one a later save reuses.
    if (saved != StepResult::Done) memoNumber = 0;
}

}  // namespace renovex
