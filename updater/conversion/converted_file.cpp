/*
 * Decides how a conversion starts, records its result and swaps the files, so that an interrupted
 * update can be taken up again. planConversionStart and planPutInPlace only work out what to do
 * from the run record and the file states they are given; beginConversion and putInPlace look at
 * the disk, ask for a plan and carry it out under the guard. The run record follows the disk: a
 * result is recorded after the memos are flushed, and a conversion is marked done after its
 * renames are synced and checked.
 */
#include "conversion/converted_file.hpp"

#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "conversion/memo_store.hpp"
#include "platform/failure.hpp"

namespace renovex {

// Turns a missing handle into a Failure that the guard can handle, where using the null pointer
// would be undefined.
platform::RecordFile& opened(const std::unique_ptr<platform::RecordFile>& file) {
    if (!file) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
    return *file;
}

// The data file is only read, so it needs no flush. Each handle is reset as soon as it is closed,
// so a repeated call skips what is finished and goes on with the rest.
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

// Members are initialised in the order of their declaration, so the three names must be declared
// before the paths built from them. DadosCli and lpd give DadosCli.lpd, with DadosCli.ant as
// backup and DadosCli.x as converted file.
ConvertedFileNames::ConvertedFileNames(const InstallationFolder& installation, const std::string& base,
                                       const std::string& extension)
    : folder(installation),
      dataName(base + "." + extension),
      backupName(backupNameOf(base)),
      convertedName(temporaryNameOf(base)),
      data(installation.file(dataName)),
      converted(installation.file(convertedName)),
      backup(installation.file(backupName)) {}

namespace {

void stopBox(platform::Platform& platform, const std::string& text) {
    platform.dialogs.showMessage(
        platform::MessageBox{text, "Erro", platform::Buttons::Ok, platform::Icon::Stop, platform::DefaultButton::First});
}

}  // namespace

ConversionStartPlan planConversionStart(const RecordedUpdate& recorded, const ConvertedFileNames& names,
                                        const ConversionFiles& states, bool withMemos) {
    const ConversionPlan plan = planConversion(recorded, names.name(), states);
    ConversionStartPlan start;
    start.action = plan.action;
    start.fromBackup = plan.fromBackup;
    switch (plan.action) {
    case ConversionAction::Skip:
    case ConversionAction::MarkDone:
    // These three convert nothing, so they need no start record.
    case ConversionAction::FinishRenames: return start;
    case ConversionAction::Stop: start.stopText = originalMissingText(names.name(), names.backupName); return start;
    case ConversionAction::Convert: break;
    }
    const FileState& source = plan.fromBackup ? states.backup : states.data;
    // A plan to convert can still end as Stop here, when the run record does not allow this
    // source.
    if (!mayConvertFrom(recorded, plan, names.name(), source)) {
        start.action = ConversionAction::Stop;
        start.stopText = notConvertedByThisUpdateText(plan.fromBackup ? names.backupName : names.name());
        return start;
    }
    start.start.name = names.name();
    start.start.from = plan.fromBackup ? names.backupName : names.name();
    start.start.source = source;
    // The lengths come from the plan and not from the store, which may have grown since they were
    // taken.
    if (plan.memosBackTo) {
        start.start.memoTexts = plan.memosBackTo->memoTexts;
        start.start.memoIndex = plan.memosBackTo->memoIndex;
        // Cut short or left with errors: its memos go, so the numbers come out as they would have.
        start.memosBack = withMemos;
    } else {
        // The lengths are left to beginConversion, because this function has no access to the
        // store.
        start.memoLengthsNow = withMemos;
    }
    return start;
}

std::optional<ConversionSource> beginConversion(Guard& guard, platform::Platform& platform, RunRecord& record,
                                                const ConvertedFileNames& names, MemoStore* memos) {
    platform::FileSystem& files = platform.files;
    // Asked first, so a finished conversion costs no look at the files.
    if (record.recorded().done(names.part())) return std::nullopt;
    ConversionFiles states;
    // A state that could not be read ends the attempt, so no plan is made from partly known files.
    if (guard.run([&] {
            states = {fileStateOf(files, names.data), fileStateOf(files, names.converted),
                      fileStateOf(files, names.backup)};
        }) != StepResult::Done) {
        return std::nullopt;
    }
    // Without a memo store the plan sets neither memoLengthsNow nor memosBack to true, and memos
    // is not used below.
    ConversionStartPlan plan = planConversionStart(record.recorded(), names, states, memos != nullptr);
    switch (plan.action) {
    case ConversionAction::Skip: return std::nullopt;
    case ConversionAction::MarkDone:
        // The renames happened; their names reach the disk before the record says so.
        if (guard.run([&] { files.syncFolder(names.folder.path()); }) == StepResult::Done) {
            record.partDone(names.part());
        }
        return std::nullopt;
    case ConversionAction::FinishRenames:
        // Nothing was converted in this call, so clean is passed as true and only failures during
        // the renames can hold back the done mark.
        putInPlace(guard, platform, record, names, plan.fromBackup, true);
        return std::nullopt;
    // Both ways to Stop in planConversionStart set stopText, so it has a value here.
    case ConversionAction::Stop: stopBox(platform, *plan.stopText); return std::nullopt;
    case ConversionAction::Convert: break;
    }
    if (plan.memoLengthsNow) {
        MemoStore::Lengths lengths;
        if (guard.run([&] { lengths = memos->lengths(); }) != StepResult::Done) return std::nullopt;
        plan.start.memoTexts = lengths.texts;
        plan.start.memoIndex = lengths.index;
    }
    // Written before the memo store is cut back or receives new texts, so the lengths to return to
    // are already recorded if the run breaks off.
    record.write(plan.start);
    if (plan.memosBack) {
        const MemoStore::Lengths before{plan.start.memoTexts, plan.start.memoIndex};
        if (guard.run([&] { memos->truncateTo(before); }) != StepResult::Done) return std::nullopt;
    }
    return ConversionSource{plan.fromBackup, plan.fromBackup ? names.backup : names.data};
}

bool recordConverted(Guard& guard, platform::FileSystem& files, RunRecord& record, const ConvertedFileNames& names,
                     const ConversionSource& source, MemoStore* memos, int unresolvedFailures) {
    // The memos go to disk first, so a recorded conversion does not refer to memo texts that were
    // never flushed.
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

// Converting from DadosCli.ant, the file in the way is DadosCli.lpd. Converting from DadosCli.lpd,
// it is an older DadosCli.ant, because the data file is about to take that name.
PutInPlacePlan planPutInPlace(const RecordedUpdate& recorded, const ConvertedFileNames& names, bool fromBackup,
                              const FileState& inTheWay) {
    const auto conversion = recorded.conversions.find(names.name());
    std::optional<FileFingerprint> original;
    if (conversion != recorded.conversions.end()) original = conversion->second.original;
    // The original stays the backup (fromBackup), or the data file becomes it.
    const std::string& wayName = fromBackup ? names.name() : names.backupName;
    const InTheWayPlan way = planInTheWay(recorded, wayName, names.name(), original, inTheWay);
    PutInPlacePlan plan;
    switch (way.action) {
    // Returns without actions, so neither a removal nor a rename is carried out.
    case InTheWayAction::Keep: plan.keptText = way.keptText; return plan;
    case InTheWayAction::Delete:
        // Deleted only once its fingerprint is recorded.
        plan.actions = {RecordLine{record::Apagando{wayName, inTheWay}}, Proceed{Remove{wayName}}};
        break;
    case InTheWayAction::Clear: break;
    }
    // The data file must give up its name before the converted file takes it: DadosCli.lpd becomes
    // DadosCli.ant, then DadosCli.x becomes DadosCli.lpd. The folder is synced last so that it
    // covers both renames.
    if (!fromBackup) plan.actions.push_back(Proceed{Rename{names.name(), names.backupName}});
    plan.actions.push_back(Proceed{Rename{names.convertedName, names.name()}});
    plan.actions.push_back(Proceed{SyncFolder{}});
    return plan;
}

// False tells the caller to stop. True does not promise that the files were swapped, since a kept
// file or an unreadable state also returns it.
bool putInPlace(Guard& guard, platform::Platform& platform, RunRecord& record, const ConvertedFileNames& names,
                bool fromBackup, bool clean) {
    platform::FileSystem& files = platform.files;
    // clean speaks for the caller's work before this call; this counter covers the steps taken
    // here.
    const FailureCounter failures;
    FileState inTheWay;
    const StepResult looked =
        guard.run([&] { inTheWay = fileStateOf(files, fromBackup ? names.data : names.backup); });
    if (looked == StepResult::Aborted) return false;
    // Not known: nothing is deleted unseen, and nothing is renamed over it.
    if (looked != StepResult::Done) return true;
    const PutInPlacePlan plan = planPutInPlace(record.recorded(), names, fromBackup, inTheWay);
    // Kept: the renames wait for a later run.
    if (plan.keptText) {
        stopBox(platform, *plan.keptText);
        return true;
    }
    if (!runPlannedActions(guard, files, record, names.folder, plan.actions)) return false;
    bool inPlace = false;
    const StepResult checked = guard.run([&] {
        // A rename may have failed and been passed over, so the result is read from the disk: the
        // converted name must be gone and both the data file and the backup must exist.
        inPlace = !fileExists(files, names.converted) && fileExists(files, names.data) && fileExists(files, names.backup);
    });
    // If one condition fails, the part stays unmarked and a later run plans it again.
    if (checked == StepResult::Done && inPlace && clean && failures.unresolved() == 0) record.partDone(names.part());
    return true;
}

}  // namespace renovex
