/*
 * Decides what a run does with each file by comparing fingerprints from the disk with those in the
 * record. fileStateOf does the reading; the planners take its results and change nothing.
 * planConversion picks the action for a data file and mayConvertFrom checks its source,
 * planInTheWay judges a file blocking a rename, and planSetAside handles files that are moved to a
 * backup name. The last two rely on mayReplace, which refuses a recorded original under its own
 * name or its backup's.
 */
#include "common/resume_plan.hpp"

#include "common/data_layout.hpp"
#include "common/file_names.hpp"

namespace renovex {

FileState fileStateOf(platform::FileSystem& files, const std::string& path) {
    if (!fileExists(files, path)) return std::nullopt;
    return fingerprintOf(files, path);
}

OriginalAt locateOriginal(const FileFingerprint& original, const FileState& name, const FileState& backup) {
    // An empty state equals no fingerprint, so an absent file never counts as the original.
    const bool atName = name == original;
    const bool atBackup = backup == original;
    if (atName && atBackup) return OriginalAt::Both;
    if (atName) return OriginalAt::Name;
    if (atBackup) return OriginalAt::Backup;
    return OriginalAt::Nowhere;
}

ConversionPlan planConversion(const RecordedUpdate& recorded, const std::string& name, const ConversionFiles& files) {
    ConversionPlan plan;
    const auto found = recorded.conversions.find(name);
    // Never begun: the data file as it is now is the original.
    if (found == recorded.conversions.end()) return plan;
    const RecordedConversion& conversion = found->second;
    // Begun but never converted whole: nothing has moved, the data file is
    // still the original; a cut-short memo store goes back.
    if (!conversion.original) {
        // Only when no other data file's pass was started later; the plan keeps its default,
        // Convert from the data file.
        if (recorded.lastPassStarted == name) plan.memosBackTo = conversion.lastStart;
        return plan;
    }
    plan.original = conversion.original;
    const FileFingerprint& original = *conversion.original;
    const OriginalAt at = locateOriginal(original, files.data, files.backup);

    // Finished with nothing left unresolved: whatever happened to the files
    // since is the way back's to judge, not a reason to convert again.
    if (recorded.done(PartKey::conversionOf(name))) {
        plan.action = ConversionAction::Skip;
        return plan;
    }
    // Converted whole, with nothing left unresolved: only the renames may be missing.
    const std::optional<record::Convertido>& converted = conversion.converted;
    // Each new pass clears converted, so this is the latest pass's result. With the original
    // nowhere, even a whole converted file leads to Stop below.
    if (converted && converted->failures == 0 && at != OriginalAt::Nowhere) {
        if (files.temporary == converted->converted) {
            plan.action = ConversionAction::FinishRenames;
            plan.fromBackup = at != OriginalAt::Name;
            return plan;
        }
        // Example: original A, converted B. Data B, backup A and no temporary file mean that both
        // renames happened, and only the record's end is missing.
        if (files.data == converted->converted && at != OriginalAt::Name && !files.temporary) {
            plan.action = ConversionAction::MarkDone;
            return plan;
        }
    }
    if (at == OriginalAt::Nowhere) {
        plan.action = ConversionAction::Stop;
        return plan;
    }
    plan.action = ConversionAction::Convert;
    // From the backup whenever it holds the original: the data file can then
    // go without loss, whatever it holds.
    plan.fromBackup = at != OriginalAt::Name;
    if (recorded.lastPassStarted == name) plan.memosBackTo = conversion.lastStart;
    return plan;
}

// Refuses only in a resumed run, when the source exists, is not the recorded original, has a known
// name and is already in the new layout.
bool mayConvertFrom(const RecordedUpdate& recorded, const ConversionPlan& plan, const std::string& name,
                    const FileState& source) {
    const ConvertedFile* layout = convertedFileNamed(name);
    const bool proven = plan.original && source == plan.original;
    return recorded.runs <= 1 || proven || !source || layout == nullptr ||
           layoutOf(*layout, source->length) != DataLayout::New;
}

InTheWayPlan planInTheWay(const RecordedUpdate& recorded, const std::string& name, const std::string& dataName,
                          const std::optional<FileFingerprint>& original, const FileState& state) {
    // Compared field by field: MinGW's optimiser takes an optional's value
    // for unset here and refuses to build.
    const FileFingerprint known = original.value_or(FileFingerprint{-1, 0});
    // With no original recorded, known has length -1, which no real file matches, so the file goes
    // on to be judged.
    if (!state || (state->length == known.length && state->crc32 == known.crc32)) return {};
    bool proven = mayReplace(recorded, name, state);
    if (proven && recorded.runs > 1) {
        // In a resumed run mayReplace is not proof enough. The first look-up goes by the file in
        // the way, the second by the data file whose renames it blocks.
        const auto found = recorded.foundInTheWay.find(name);
        const auto conversion = recorded.conversions.find(dataName);
        proven = (found != recorded.foundInTheWay.end() && found->second == state) ||
                 (conversion != recorded.conversions.end() && conversion->second.madeThis(state));
    }
    if (!proven) {
        return {InTheWayAction::Keep,
                name == dataName ? notConvertedByThisUpdateText(name) : backupNotAccountedText(name, dataName)};
    }
    return {InTheWayAction::Delete, {}};
}

namespace {

SetAsideAction setAsideFrom(const RecordedUpdate& recorded, const SetAsideFileName& file, const FileState& backup) {
    // mayReplace also allows an absent file, so the test of backup is what keeps an empty backup
    // name from asking for a deletion.
    if (file.clearsOldBackup && backup && mayReplace(recorded, file.backup, backup)) {
        return SetAsideAction::DeleteOldBackupThenSetAside;
    }
    return SetAsideAction::SetAside;
}

}  // namespace

SetAsideAction planSetAside(const RecordedUpdate& recorded, const SetAsideFileName& file, const FileState& name,
                            const FileState& backup) {
    // A recorded fingerprint decides first. Example: recorded A, name now B, backup A gives
    // AlreadyAside, so B is not taken for an original.
    const auto found = recorded.setAside.find(file.name);
    if (found != recorded.setAside.end()) {
        switch (locateOriginal(found->second, name, backup)) {
        case OriginalAt::Backup:
        case OriginalAt::Both: return SetAsideAction::AlreadyAside;
        case OriginalAt::Name: return setAsideFrom(recorded, file, backup);
        case OriginalAt::Nowhere: return SetAsideAction::Stop;
        }
    }
    // A file there now came after the update first looked, so it is not set aside.
    if (recorded.foundAbsent.count(file.name) != 0) return SetAsideAction::NothingThere;
    return name ? setAsideFrom(recorded, file, backup) : SetAsideAction::NothingThere;
}

// True means only that no recorded original matches; planInTheWay asks for more in a resumed run.
bool mayReplace(const RecordedUpdate& recorded, const std::string& name, const FileState& state) {
    if (!state) return true;
    const auto isOriginal = [&](const std::string& owner) {
        if (const auto setAside = recorded.setAside.find(owner); setAside != recorded.setAside.end()) {
            if (*state == setAside->second) return true;
        }
        if (const auto conversion = recorded.conversions.find(owner); conversion != recorded.conversions.end()) {
            if (*state == conversion->second.original) return true;
        }
        return false;
    };
    // The name's own original, and the original of the file it is the backup of.
    if (isOriginal(name)) return false;
    // Originals are recorded under the file's own name, so a backup name is traced back to its
    // owner: with A recorded for DadosCli.lpd, a DadosCli.ant holding A must stay.
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.backup() && isOriginal(file.name)) return false;
    }
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (name == file.backup && isOriginal(file.name)) return false;
    }
    return true;
}

// Fits the Stop actions. The text says this file was not changed, so it must be shown before
// anything touches it.
std::string originalMissingText(const std::string& name, const std::string& backup) {
    return "Nem " + name + " nem " + backup +
           " conferem com o original que o registro da atualização guardou.\n\n"
           "Nenhuma alteração foi feita neste arquivo. Contate o suporte.";
}

std::string notConvertedByThisUpdateText(const std::string& name) {
    return name +
           " já está no formato novo, mas o registro da atualização não mostra que esta atualização o "
           "converteu.\n\nNenhum arquivo foi alterado: converter de novo um arquivo convertido estragaria os dados "
           "da loja. Contate o suporte.";
}

// The backup comes first here, the reverse of originalMissingText; both are strings, so swapped
// arguments would compile and name the wrong file.
std::string backupNotAccountedText(const std::string& backup, const std::string& name) {
    return backup + " está no lugar da cópia de " + name +
           ", e o registro da atualização não diz o que ele contém.\n\nNenhum arquivo foi alterado: apagá-lo poderia "
           "perder a única cópia de dados da loja. Contate o suporte.";
}

}  // namespace renovex
