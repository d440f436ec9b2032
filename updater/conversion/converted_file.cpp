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

ConvertedFileNames::ConvertedFileNames(const InstallationFolder& installation, const std::string& base,
                                       const std::string& extension)
    : folder(installation),
      dataName(base + "." + extension),
      backupName(backupNameOf(base)),
      data(installation.file(dataName)),
      converted(installation.file(temporaryNameOf(base))),
      backup(installation.file(backupName)) {}

namespace {

enum class InTheWay { Clear, Kept, Aborted };

void stopBox(platform::Platform& platform, const std::string& text) {
    platform.dialogs.showMessage(
        platform::MessageBox{text, "Erro", platform::Buttons::Ok, platform::Icon::Stop, platform::DefaultButton::First});
}

// Deletes a file that is in the way, once its fingerprint is recorded, when
// the plan proves it the update's own; keeps anything else, with a box that
// names it, and the file's renames wait for a later run.
InTheWay deleteInTheWay(Guard& guard, platform::Platform& platform, RunRecord& record, const std::string& path,
                        const std::string& name, const std::string& dataName,
                        std::optional<FileFingerprint> original) {
    FileState state;
    const StepResult looked = guard.run([&] { state = fileStateOf(platform.files, path); });
    if (looked == StepResult::Aborted) return InTheWay::Aborted;
    // Not known: nothing is deleted unseen, and nothing is renamed over it.
    if (looked != StepResult::Done) return InTheWay::Kept;
    const InTheWayPlan plan = planInTheWay(record.recorded(), name, dataName, original, state);
    switch (plan.action) {
    case InTheWayAction::Clear: return InTheWay::Clear;
    case InTheWayAction::Keep: stopBox(platform, plan.keptText); return InTheWay::Kept;
    case InTheWayAction::Delete: break;
    }
    record.write(record::Apagando{name, state});
    return guard.proceed([&] { platform.files.remove(path); }) ? InTheWay::Clear : InTheWay::Aborted;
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
        if (guard.run([&] { files.syncFolder(names.folder.path()); }) == StepResult::Done) {
            record.partDone(names.name());
        }
        return std::nullopt;
    case ConversionAction::FinishRenames:
        putInPlace(guard, platform, record, names, plan.fromBackup, true);
        return std::nullopt;
    case ConversionAction::Stop:
        stopBox(platform, originalMissingText(names.name(), names.backupName));
        return std::nullopt;
    case ConversionAction::Convert: break;
    }
    FileState source;
    if (guard.run([&] { source = fileStateOf(files, plan.fromBackup ? names.backup : names.data); }) !=
        StepResult::Done) {
        return std::nullopt;
    }
    if (!mayConvertFrom(record.recorded(), plan, names.name(), source)) {
        stopBox(platform, notConvertedByThisUpdateText(plan.fromBackup ? names.backupName : names.name()));
        return std::nullopt;
    }
    record::Passe start;
    start.name = names.name();
    start.from = plan.fromBackup ? names.backupName : names.name();
    start.source = source;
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

bool putInPlace(Guard& guard, platform::Platform& platform, RunRecord& record, const ConvertedFileNames& names,
                bool fromBackup, bool clean) {
    platform::FileSystem& files = platform.files;
    const FailureCounter failures;
    const auto conversion = record.recorded().conversions.find(names.name());
    std::optional<FileFingerprint> original;
    if (conversion != record.recorded().conversions.end()) original = conversion->second.original;
    // The original stays the backup (fromBackup), or the data file becomes it.
    const std::string& inTheWay = fromBackup ? names.data : names.backup;
    const std::string& wayName = fromBackup ? names.name() : names.backupName;
    switch (deleteInTheWay(guard, platform, record, inTheWay, wayName, names.name(), original)) {
    case InTheWay::Aborted: return false;
    case InTheWay::Kept: return true;
    case InTheWay::Clear: break;
    }
    if (!fromBackup && !guard.proceed([&] { files.rename(names.data, names.backup); })) return false;
    if (!guard.proceed([&] { files.rename(names.converted, names.data); })) return false;
    if (!guard.proceed([&] { files.syncFolder(names.folder.path()); })) return false;
    bool inPlace = false;
    const StepResult looked = guard.run([&] {
        inPlace = !fileExists(files, names.converted) && fileExists(files, names.data) && fileExists(files, names.backup);
    });
    if (looked == StepResult::Done && inPlace && clean && failures.unresolved() == 0) record.partDone(names.name());
    return true;
}

}  // namespace renovex
