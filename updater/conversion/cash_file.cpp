// AtualizaCaixa: Caixa.lpd from 20-byte to 14-byte records. Record 1 has a
// rule of its own and is converted before the count is formed; records 2 on
// fold amounts A and B into one single-precision sum.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>

#include "common/guard.hpp"
#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_pass.hpp"
#include "conversion/converted_file.hpp"
#include "conversion/converter_fields.hpp"
#include "conversion/records_ahead.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {
using platform::ErrorNumber;
using platform::Failure;
using fields::Field;

struct OldCash {
    static constexpr Field kInteger{0, 2};
    static constexpr Field kDropped{2, 2};
    static constexpr Field kAmountA{4, 4};
    static constexpr Field kAmountB{8, 4};
    static constexpr Field kValueC{12, 4};
    static constexpr Field kValueD{16, 4};
};

struct NewCash {
    static constexpr Field kInteger{0, 2};
    static constexpr Field kValue2{2, 4};
    static constexpr Field kValue6{6, 4};
    static constexpr Field kValue10{10, 4};
};

static_assert(OldCash::kValueD.offset + OldCash::kValueD.width == ClsAtualiza::kOldCashLength);
static_assert(NewCash::kValue10.offset + NewCash::kValue10.width == ClsAtualiza::kNewCashLength);

float readSingle(fields::ConstBytes bytes, Field field) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(fields::readInt32(bytes, field.offset)));
}

// The sum rounded once to single precision, taken as its bits so that a
// wider register (x87) can never hide an overflow; a finite pair whose sum
// leaves the single-precision range overflows.
std::uint32_t addAmounts(float a, float b) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(a + b));
    const bool infinite = (bits & 0x7FFFFFFFu) == 0x7F800000u;
    if (infinite && std::isfinite(a) && std::isfinite(b)) throw Failure(ErrorNumber::Overflow);
    return bits;
}

}  // namespace

void ClsAtualiza::convertFirstCashRecord() {
    fields::setNumber(newCash_, NewCash::kInteger, 0);
    fields::copyField(oldCash_, OldCash::kAmountB, newCash_, NewCash::kValue2);
    fields::copyField(oldCash_, OldCash::kAmountA, newCash_, NewCash::kValue6);
    fields::copyField(oldCash_, OldCash::kValueC, newCash_, NewCash::kValue10);
}

// Records 2 on, the steps of the loop below between the read and the write.
void ClsAtualiza::convertCashRecord() {
    fields::copyField(oldCash_, OldCash::kInteger, newCash_, NewCash::kInteger);
    addCashAmounts();
    fields::copyField(oldCash_, OldCash::kValueC, newCash_, NewCash::kValue6);
    fields::copyField(oldCash_, OldCash::kValueD, newCash_, NewCash::kValue10);
}

void ClsAtualiza::addCashAmounts() {
    const std::uint32_t sum =
        addAmounts(readSingle(oldCash_, OldCash::kAmountA), readSingle(oldCash_, OldCash::kAmountB));
    fields::writeInt32(newCash_, NewCash::kValue2.offset, static_cast<std::int32_t>(sum));
}

void ClsAtualiza::atualizaCaixa(RunRecord& record) {
    platform::FileSystem& files = platform_.files;
    Guard guard(platform_.dialogs, errorDialog());
    const auto step = [&guard](const std::function<void()>& body) { return guard.proceed(body); };

    const ConvertedFileNames names(folder_, kCashFile.base, kCashFile.extension);
    const std::string& tempPath = names.converted;
    const std::optional<ConversionSource> source = beginConversion(guard, platform_, record, names, nullptr);
    if (!source) return;
    const std::string& dataPath = source->path;
    const FailureCounter failures;
    std::unique_ptr<platform::RecordFile> data;
    std::unique_ptr<platform::RecordFile> temp;
    // Abort: the handles close as they go out of scope; nothing is renamed.

    if (!step([&] { progress_.setLabel(kCashFile.label); })) return;
    if (!step([&] { progress_.updtStatus(0); })) return;
    if (!step([&] { data = files.openRecordFile(dataPath, kOldCashLength); })) return;
    // Emptied on opening: records of an interrupted earlier run must never
    // slip into the converted file.
    if (!step([&] { temp = files.openRecordFile(tempPath, kNewCashLength, true); })) return;
    if (!step([&] { opened(data).read(1, oldCash_); })) return;
    if (!step([&] { convertFirstCashRecord(); })) return;
    if (!step([&] { opened(temp).write(1, newCash_); })) return;

    std::int32_t count = 0;
    std::int16_t bound = 0;
    const StepResult counted =
        guard.run([&] { count = recordCount(opened(data).length(), kOldCashLength); });
    if (counted == StepResult::Aborted) return;
    const StepResult bounded = counted == StepResult::Done ? guard.run([&] { bound = loopBound(count); }) : counted;
    if (bounded == StepResult::Aborted) return;
    if (bounded != StepResult::Done) {
        // Without a valid count the converted file would be cut short: the
        // cash file stays as it is, and the temporary file goes.
        data.reset();
        temp.reset();
        step([&] { files.remove(tempPath); });
        return;
    }

    RecordsAhead ahead(kOldCashLength, kNewCashLength, nullptr);
    for (std::int32_t first = 2; first <= bound; first += ahead.blockRecords()) {
        const std::int32_t last = std::min<std::int32_t>(bound, first + ahead.blockRecords() - 1);
        const bool convertedAhead = ahead.convert(data.get(), temp.get(), first, last, oldCash_, newCash_,
                                                  [&](std::int32_t) { convertCashRecord(); });
        for (std::int32_t i = first; i <= last; ++i) {
            if (!convertedAhead) {
                if (!step([&] { opened(data).read(i, oldCash_); })) return;
                if (!step([&] { fields::copyField(oldCash_, OldCash::kInteger, newCash_, NewCash::kInteger); })) return;
                if (!step([&] { addCashAmounts(); })) return;
                if (!step([&] { fields::copyField(oldCash_, OldCash::kValueC, newCash_, NewCash::kValue6); })) return;
                if (!step([&] { fields::copyField(oldCash_, OldCash::kValueD, newCash_, NewCash::kValue10); })) return;
                if (!step([&] { opened(temp).write(i, newCash_); })) return;
            }
            if (!step([&] {
                    if (i % kCashFile.progressInterval == 0) {
                        progress_.updtStatus(static_cast<float>(static_cast<double>(i) / count));
                    }
                })) {
                return;
            }
        }
    }

    if (!step([&] { flushAndClose(temp, data); })) return;
    if (!recordConverted(guard, files, record, names, *source, nullptr, failures.unresolved())) return;
    putInPlace(guard, platform_, record, names, source->fromBackup, failures.unresolved() == 0);
}

}  // namespace renovex
