#include "conversion/converted_file.hpp"

#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "conversion/memo_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file) {
    if (!file) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
    return *file;
}

void flushAndClose(std::unique_ptr<platform::RecordFile>& converted, std::unique_ptr<platform::RecordFile>& data) {
    if (converted) {
        converted->flush();
        converted->close();
        converted.reset();
    }
    if (data) {
        data->close();
        data.reset();
    }
}

ConvertedFileNames::ConvertedFileNames(const std::string& folderPath, const std::string& base,
                                       const std::string& extension)
    : folder(folderPath),
      dataName(base + "." + extension),
      backupName(base + ".ant"),
      data(folderPath + "\\" + dataName),
      converted(folderPath + "\\" + base + ".x"),
      backup(folderPath + "\\" + backupName) {}

namespace {

// Deletes a file that is in the way, unless it is the recorded original
// (a file of another length cannot be, and is not read); the deletion is
// recorded first. False on Abort.
bool deleteInTheWay(Guard& guard, platform::FileSystem& files, RunRecord& record, const std::string& path,
                    const std::string& name, const std::optional<FileFingerprint>& original) {
    bool present = false;
    FileState state;
    const StepResult looked = guard.run([&] {
        present = fileExists(files, path);
        if (present && original && files.fileLength(path) == original->length) state = fingerprintOf(files, path);
    });
    if (looked == StepResult::Aborted) return false;
    // Not known, or no file: nothing is deleted unseen.
    if (looked != StepResult::Done || !present) return true;
    if (state && state == original) return true;
    record.write(record::Apagando{name, state});
    return guard.proceed([&] { files.remove(path); });
}

}  // namespace

std::optional<ConversionSource> beginConversion(Guard& guard, platform::Platform& platform, RunRecord& record,
                                                const ConvertedFileNames& names, MemoStore* memos) {
    platform::FileSystem& files = platform.files;
    ConversionFiles states;
    // Only a conversion whose original is recorded has anything to look at:
    // before that, nothing of it has moved.
    if (record.recorded().done(names.name())) return std::nullopt;
    const auto earlier = record.recorded().conversions.find(names.name());
    if (earlier != record.recorded().conversions.end() && earlier->second.original &&
        guard.run([&] {
            states = {fileStateOf(files, names.data), fileStateOf(files, names.converted),
                      fileStateOf(files, names.backup)};
        }) != StepResult::Done) {
        return std::nullopt;
    }
    const ConversionPlan plan = planConversion(record.recorded(), names.name(), states);
    switch (plan.action) {
    case ConversionAction::Skip: return std::nullopt;
    case ConversionAction::MarkDone:
        // The renames happened; their names reach the disk before the record says so.
        if (guard.run([&] { files.syncFolder(names.folder); }) == StepResult::Done) record.partDone(names.name());
        return std::nullopt;
    case ConversionAction::FinishRenames:
        putInPlace(guard, files, record, names, plan.fromBackup, true);
        return std::nullopt;
    case ConversionAction::Stop:
        platform.dialogs.showMessage(platform::MessageBox{
            originalMissingText(names.name(), names.backupName), "Erro", platform::Buttons::Ok,
            platform::Icon::Stop, platform::DefaultButton::First});
        return std::nullopt;
    case ConversionAction::Convert: break;
    }
    record::Passe start;
    start.name = names.name();
    start.from = plan.fromBackup ? names.backupName : names.name();
    if (plan.memosBackTo) {
        start.memoTexts = plan.memosBackTo->memoTexts;
        start.memoIndex = plan.memosBackTo->memoIndex;
    } else if (memos != nullptr) {
        MemoStore::Lengths lengths;
        if (guard.run([&] { lengths = memos->lengths(); }) != StepResult::Done) return std::nullopt;
        start.memoTexts = lengths.texts;
        start.memoIndex = lengths.index;
    }
    record.write(start);
    if (plan.memosBackTo && memos != nullptr) {
        // Cut short or left with errors: its memos go, so the numbers come out as they would have.
        const MemoStore::Lengths before{start.memoTexts, start.memoIndex};
        if (guard.run([&] { memos->truncateTo(before); }) != StepResult::Done) return std::nullopt;
    }
    return ConversionSource{plan.fromBackup, plan.fromBackup ? names.backup : names.data};
}

bool recordConverted(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                     const ConversionSource& source, MemoStore* memos, int unresolvedFailures) {
    if (memos != nullptr && !guard.proceed([&] { memos->flushToDisk(); })) return false;
    FileState original;
    FileState converted;
    const StepResult looked = guard.run([&] {
        // An absent data file was opened empty: the empty file is its original.
        original = fileStateOf(files, source.path).value_or(FileFingerprint{});
        converted = fileStateOf(files, names.converted);
    });
    if (looked == StepResult::Aborted) return false;
    // Nothing to put in place: the conversion is left for a later run.
    if (looked != StepResult::Done || !converted) return false;
    record.write(record::Convertido{names.name(), *original, *converted, unresolvedFailures});
    return true;
}

bool putInPlace(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                bool fromBackup, bool clean) {
    const FailureCounter failures;
    const auto conversion = record.recorded().conversions.find(names.name());
    const std::optional<FileFingerprint> original =
        conversion == record.recorded().conversions.end() ? std::nullopt : conversion->second.original;
    if (fromBackup) {
        // The original stays the backup; the data file is no original (or
        // the backup holds the same bytes).
        if (!deleteInTheWay(guard, files, record, names.data, names.name(), std::nullopt)) return false;
    } else {
        if (!deleteInTheWay(guard, files, record, names.backup, names.backupName, original)) return false;
        if (!guard.proceed([&] { files.rename(names.data, names.backup); })) return false;
    }
    if (!guard.proceed([&] { files.rename(names.converted, names.data); })) return false;
    if (!guard.proceed([&] { files.syncFolder(names.folder); })) return false;
    bool inPlace = false;
    const StepResult looked = guard.run([&] {
        inPlace = !fileExists(files, names.converted) && fileExists(files, names.data) && fileExists(files, names.backup);
    });
    if (looked == StepResult::Done && inPlace && clean && failures.unresolved() == 0) record.partDone(names.name());
    return true;
}

}  // namespace renovex
