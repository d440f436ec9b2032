/*
 * Rewrites one data file into a temporary file in the new layout and then puts that file in the
 * place of the old one. Pass first asks beginConversion whether and from which file to convert,
 * then opens both files and reads, converts and writes the records. After that the files are
 * flushed and closed, the result is recorded and the renames follow, in that order. Work on the
 * files runs as guarded steps, and a step that returns false ends the pass with its handles
 * closed.
 */
#include "conversion/conversion_pass.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "common/guard.hpp"
#include "conversion/converted_file.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/records_ahead.hpp"
#include "platform/failure.hpp"

namespace renovex {

using platform::ErrorNumber;
using platform::Failure;

// In the default rounding mode nearbyint sends halves to the even neighbour: with 20-byte records,
// 50 bytes give 2.5 and count as 2, while 70 bytes give 3.5 and count as 4. A trailing piece
// shorter than half a record is not counted.
std::int32_t recordCount(std::int64_t fileLength, std::size_t recordLength) {
    double count = std::nearbyint(static_cast<double>(fileLength) / static_cast<double>(recordLength));
    // The negated test also catches NaN, the result of 0 / 0, which would pass a plain test for
    // values out of range and reach the cast.
    if (!(count >= std::numeric_limits<std::int32_t>::min() && count <= std::numeric_limits<std::int32_t>::max())) {
        throw Failure(ErrorNumber::Overflow);
    }
    return static_cast<std::int32_t>(count);
}

std::int16_t loopBound(std::int32_t count) {
    if (count > std::numeric_limits<std::int16_t>::max() || count < std::numeric_limits<std::int16_t>::min()) {
        throw Failure(ErrorNumber::Overflow);
    }
    return static_cast<std::int16_t>(count);
}

namespace {

class Pass {
public:
    Pass(PassServices& services, const InstallationFolder& folder, const PassDefinition& definition,
         PassBuffers& buffers)
        : services_(services),
          files_(services.platform.files),
          guard_(services.platform.dialogs, errorDialog()),
          folder_(folder),
          definition_(definition),
          buffers_(buffers) {
        // Buffers of the right size keep their contents, so a pass that is run again starts with
        // the bytes its last attempt left.
        if (buffers_.oldRecord.size() != definition.oldLength) buffers_.oldRecord.assign(definition.oldLength, 0);
        if (buffers_.newRecord.size() != definition.newLength) buffers_.newRecord.assign(definition.newLength, 0);
    }

    void run() {
        names_.emplace(folder_, definition_.baseName, definition_.extension);
        const std::optional<ConversionSource> source =
            beginConversion(guard_, services_.platform, services_.record, *names_, &services_.memos);
        // No file has been opened yet, so there is nothing to close.
        if (!source) return;
        source_ = *source;
        const FailureCounter failures;
        // Points at a local of run, so converted and replaced may be called only while run is
        // active.
        failures_ = &failures;
        if (!openFiles()) return closeFiles();
        if (definition_.shape == PassShape::ManyRecords) {
            runManyRecords();
        } else {
            runSingleRecord();
        }
    }

private:
    bool step(const std::function<void()>& body) { return guard_.proceed(body); }

    // The chain stops at the first step that returns false. If a failed open is passed over, its
    // handle stays null and opened raises a failure when the handle is used.
    bool openFiles() {
        return step([&] { data_ = files_.openRecordFile(source_.path, definition_.oldLength); }) &&
               step([&] { tempPath_ = folder_.file(temporaryNameOf(definition_.baseName)); }) &&
               // Emptied on opening: records of an interrupted earlier run
               // must never slip into the converted file.
               step([&] { temp_ = files_.openRecordFile(tempPath_, definition_.newLength, true); }) &&
               step([&] { services_.progress.setLabel(definition_.label); }) &&
               step([&] { services_.progress.updtStatus(0); });
    }

    void runManyRecords() {
        std::int32_t count = 0;
        std::int16_t bound = 0;
        StepResult counted = guard_.run([&] { count = recordCount(opened(data_).length(), definition_.oldLength); });
        if (counted == StepResult::Aborted) return closeFiles();
        // Starts from the outcome of the count, so a count that failed and was ignored skips
        // loopBound and ends in abandon.
        StepResult bounded = counted;
        if (counted == StepResult::Done) bounded = guard_.run([&] { bound = loopBound(count); });
        if (bounded == StepResult::Aborted) return closeFiles();
        if (bounded != StepResult::Done) return abandon();

        RecordsAhead ahead(definition_.oldLength, definition_.newLength, &services_.memos);
        // The counter has 32 bits although the bound has 16, so stepping past 32,767 does not
        // wrap. With blocks of 100 and 250 records, the rounds cover 1 to 100, 101 to 200 and 201
        // to 250.
        for (std::int32_t first = 1; first <= bound; first += ahead.blockRecords()) {
            const std::int32_t last = std::min<std::int32_t>(bound, first + ahead.blockRecords() - 1);
            const bool convertedAhead =
                ahead.convert(data_.get(), temp_.get(), first, last, buffers_.oldRecord, buffers_.newRecord,
                              [&](std::int32_t number) { convertOnly(number); });
            for (std::int32_t i = first; i <= last; ++i) {
                // When the block was not converted ahead, its records go one at a time through
                // guarded steps; otherwise this loop only reports progress.
                if (!convertedAhead && !convertRecord(i)) return closeFiles();
                if (!step([&] {
                        // The interval is a divisor and must not be 0. With an interval of 50 and
                        // 200 records, record 50 reports 0.25.
                        if (i % definition_.progressInterval == 0) {
                            services_.progress.updtStatus(static_cast<float>(static_cast<double>(i) / count));
                        }
                    })) {
                    return closeFiles();
                }
            }
        }
        // The last record need not fall on the interval, and an empty file has no records to
        // report, so the end is reported separately.
        if (!step([&] { services_.progress.updtStatus(1); })) return closeFiles();
        // Both handles must be closed before replaced renames the files.
        if (!step([&] { flushAndClose(temp_, data_); })) return closeFiles();
        if (!converted()) return;
        replaced();
    }

    // Reads record 1 without counting, so there is no bound to check and no need for abandon.
    void runSingleRecord() {
        if (!convertRecord(1)) return closeFiles();
        if (!step([&] { flushAndClose(temp_, data_); })) return closeFiles();
        if (!converted()) return;
        if (!replaced()) return;
        step([&] { services_.progress.updtStatus(1); });
    }

    // The converted file is on the disk: with the memo store, recorded.
    bool converted() {
        return recordConverted(guard_, files_, services_.record, *names_, source_, &services_.memos,
                               failures_->unresolved());
    }

    bool replaced() {
        // Unresolved failures do not hold back the renames; they keep the conversion from being
        // marked done.
        return putInPlace(guard_, services_.platform, services_.record, *names_, source_.fromBackup, failures_->unresolved() == 0);
    }

    bool convertRecord(std::int32_t number) {
        // The same number, counted from 1, is used in both files, so the records keep their order.
        return step([&] { opened(data_).read(number, buffers_.oldRecord); }) &&
               step([&] { convertOnly(number); }) &&
               step([&] { opened(temp_).write(number, buffers_.newRecord); });
    }

    // Has no guard of its own: convertRecord wraps it in a step, while a failure during the
    // conversion ahead goes to RecordsAhead.
    void convertOnly(std::int32_t number) {
        ConverterContext context{services_.cleaner, services_.memos, number};
        definition_.converter(buffers_.oldRecord, buffers_.newRecord, context);
    }

    // Without a valid record count nothing is converted and the data file
    // stays where it is: no backup, no rename, no temporary file left.
    void abandon() {
        // The temporary file is closed first, since an open handle can block its removal.
        closeFiles();
        step([&] { files_.remove(tempPath_); });
    }

    void closeFiles() {
        temp_.reset();
        data_.reset();
    }

    PassServices& services_;
    platform::FileSystem& files_;
    Guard guard_;
    const InstallationFolder& folder_;
    const PassDefinition& definition_;
    PassBuffers& buffers_;
    std::unique_ptr<platform::RecordFile> data_;
    std::unique_ptr<platform::RecordFile> temp_;
    std::string tempPath_;
    std::optional<ConvertedFileNames> names_;
    ConversionSource source_;
    const FailureCounter* failures_ = nullptr;
};

}  // namespace

void converteArquivo(PassServices& services, const InstallationFolder& installationFolder, const PassDefinition& pass,
                     PassBuffers& buffers) {
    Pass(services, installationFolder, pass, buffers).run();
}

}  // namespace renovex
