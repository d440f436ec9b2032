#include "conversion/memo_store.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "common/guard.hpp"
#include "conversion/record_bytes.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

constexpr const char* kMemoTextFile = "\\Memos.lpd";
constexpr const char* kMemoIndexFile = "\\RegMemos.lpd";
constexpr std::size_t kIndexRecordLength = 8;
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

}  // namespace

namespace {
std::int64_t lengthOrZero(platform::FileSystem& files, const std::string& path) {
    try {
        return files.fileLength(path);
    } catch (const platform::Failure& failure) {
        if (failure.number() == platform::ErrorNumber::FileNotFound) return 0;
        throw;
    }
}
}  // namespace

MemoStore::Lengths MemoStore::lengths() {
    return {lengthOrZero(files_, folder_ + kMemoTextFile), lengthOrZero(files_, folder_ + kMemoIndexFile)};
}

void MemoStore::truncateTo(const Lengths& lengths) {
    const Lengths now = this->lengths();
    if (now.texts > lengths.texts) files_.truncate(folder_ + kMemoTextFile, lengths.texts);
    if (now.index > lengths.index) files_.truncate(folder_ + kMemoIndexFile, lengths.index);
}

void MemoStore::flushToDisk() {
    auto texts = files_.openByteFile(folder_ + kMemoTextFile);
    texts->flush();
    texts->close();
    auto index = files_.openRecordFile(folder_ + kMemoIndexFile, kIndexRecordLength);
    index->flush();
    index->close();
}

MemoStore::MemoStore(platform::FileSystem& files, platform::Dialogs& dialogs, std::string installationFolder)
    : files_(files), dialogs_(dialogs), folder_(std::move(installationFolder)) {}

void MemoStore::salvaMemo(std::int32_t& memoNumber, std::string& text) {
    text = trimSpaces(text);
    if (text.empty()) return;
    // The files are closed by their handles going out of scope, before the box.
    Guard guard(dialogs_, okBox(std::nullopt, platform::Icon::Exclamation, StepResult::Aborted));
    StepResult saved = guard.run([&] {
        const std::string indexPath = folder_ + kMemoIndexFile;
        double next = std::nearbyint(static_cast<double>(files_.fileLength(indexPath)) / kIndexRecordLength + 1);
        memoNumber = toInt32(next);

        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            throw platform::Failure(platform::ErrorNumber::Overflow);
        }
        const auto textLength = static_cast<std::int32_t>(text.size());
        auto memoText = files_.openByteFile(folder_ + kMemoTextFile);
        std::int32_t position = toInt32(static_cast<double>(memoText->length()) + 1);
        memoText->write(position, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        memoText->close();

        auto index = files_.openRecordFile(indexPath, kIndexRecordLength);
        std::uint8_t entry[kIndexRecordLength] = {};
        record::writeInt32(entry, kStartOffset, position);
        record::writeInt32(entry, kLengthOffset, textLength);
        index->write(memoNumber, entry);
        index->close();
    });
    // A number whose text or index record was never written must not be
    // kept: no record may point at a missing memo or one a later save reuses.
    if (saved != StepResult::Done) memoNumber = 0;
}

}  // namespace renovex
