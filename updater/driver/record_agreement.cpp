/*
 * Decides whether a run may go on with the record it found, and answers with a refusal or with
 * nullopt when there is no objection. damagedRecord looks only at the record as read,
 * foreignRecord compares its fingerprints with the folder's files, and disagreementBeforeUpdate
 * has UpdateCheck work out the planned steps through planConversion and planSetAside and test what
 * they would overwrite. oldBackupsFound lists the backups that stand in the way, which is what
 * UpdateCheck later accepts as deletable. Nothing here changes a file.
 */
#include "driver/record_agreement.hpp"

#include "common/data_layout.hpp"
#include "common/file_names.hpp"
#include "common/resume_plan.hpp"
#include "common/update_files.hpp"
#include "driver/virtual_store.hpp"

namespace renovex {

namespace {

// Every fingerprint the record gives for the store's own data, empty files
// aside: the program and the shipped files are the same in every store.
std::vector<FileFingerprint> recordedFingerprints(const RecordedUpdate& recorded) {
    std::vector<FileFingerprint> all;
    const auto add = [&](const std::optional<FileFingerprint>& fingerprint) {
        if (fingerprint && fingerprint->length > 0) all.push_back(*fingerprint);
    };
    // The original and each version made from it all count, because the folder may hold any of
    // them depending on how far the conversion got.
    for (const auto& [name, conversion] : recorded.conversions) {
        add(conversion.original);
        for (const FileFingerprint& made : conversion.made) add(made);
    }
    for (const auto& [name, found] : recorded.foundInTheWay) {
        if (name != kPreviousProgram.backup) add(found);
    }
    // The folder's own copies of files brought in from the VirtualStore:
    // the way back puts them under their names again.
    for (const auto& [name, copy] : recorded.virtualFiles) add(copy.folderCopy);
    return all;
}

// The names under which the store's data the record describes may stand.
std::vector<std::string> namesTheRecordDescribes(const RecordedUpdate& recorded) {
    // An interrupted conversion can leave the data under the file's name, its backup or its
    // temporary, so all three are searched; a file from the VirtualStore may also stand under its
    // folder copy's backup name.
    std::vector<std::string> names;
    for (const ConvertedFile& file : kConvertedFiles) {
        names.insert(names.end(), {file.name, file.backup(), file.temporary()});
    }
    for (const auto& [name, copy] : recorded.virtualFiles) names.insert(names.end(), {name, folderCopyBackupName(name)});
    return names;
}

RecordRefusal refusal(const std::string& names, std::string text) {
    return RecordRefusal{names, std::move(text)};
}

std::string originalNowhereText(const std::string& name, const std::string& backup) {
    return "Nem " + name + " nem " + backup +
           " conferem com o original que o registro da atualização guardou.\n\n"
           "Nenhum arquivo foi alterado. Contate o suporte.";
}

// Holds references to the file system, folder and record, so all three must outlive it;
// disagreementBeforeUpdate uses it as a temporary within one expression.
class UpdateCheck {
public:
    UpdateCheck(platform::FileSystem& files, const InstallationFolder& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded) {}

    // Stops at the first disagreement, converted files before set-aside ones, so the box names one
    // file even when several disagree.
    std::optional<RecordRefusal> check() {
        // A first run takes the files as the store's, as they are (a folder
        // converted before has new settings, which stop it earlier).
        if (!recorded_.present) return std::nullopt;
        for (const ConvertedFile& file : kConvertedFiles) {
            // A conversion recorded as done is not compared again: its file is expected to differ
            // from the original by now.
            if (recorded_.done(file)) continue;
            if (auto found = conversionWithRecord(file)) return found;
        }
        // One part stands for all the set-aside files: once kProgram is done, none of them is
        // examined.
        if (!recorded_.done(part::kProgram)) {
            for (const SetAsideFileName& file : kSetAsideFiles) {
                if (auto found = setAside(file)) return found;
            }
        }
        return std::nullopt;
    }

private:
    std::string path(const std::string& name) const { return folder_.file(name); }
    FileState state(const std::string& name) { return fileStateOf(files_, path(name)); }

    // The layout is told from the length alone. An absent file, or a name that is not a converted
    // file's, gives false.
    bool inNewLayout(const std::string& name, const FileState& state) const {
        const ConvertedFile* file = convertedFileNamed(name);
        return file != nullptr && state && layoutOf(*file, state->length) == DataLayout::New;
    }

    // Asks planConversion for the step the update would take, then tests that step's source and
    // the file it would replace. Skip and MarkDone pass at once and Stop is refused at once; only
    // FinishRenames and Convert reach the tests below the switch.
    std::optional<RecordRefusal> conversionWithRecord(const ConvertedFile& file) {
        const ConversionFiles states{state(file.name), state(file.temporary()), state(file.backup())};
        const ConversionPlan plan = planConversion(recorded_, file.name, states);
        const auto conversion = recorded_.conversions.find(file.name);
        // Without an entry in conversions no file can count as made by this update, so the answer
        // is false for any state.
        const auto made = [&](const FileState& state) {
            return conversion != recorded_.conversions.end() && conversion->second.madeThis(state);
        };
        switch (plan.action) {
        case ConversionAction::Skip:
        case ConversionAction::MarkDone: return std::nullopt;
        case ConversionAction::Stop: return refusal(file.name, originalNowhereText(file.name, file.backup()));
        case ConversionAction::FinishRenames:
        case ConversionAction::Convert: break;
        }
        // A source equal to the recorded original passes whatever its length. Otherwise the length
        // decides: an old-layout file goes on, while one already in the new layout is refused,
        // since converting it again would treat new data as old. FinishRenames skips this test
        // because it converts nothing.
        if (plan.action == ConversionAction::Convert) {
            const std::string source = plan.fromBackup ? file.backup() : file.name;
            const FileState& held = plan.fromBackup ? states.backup : states.data;
            const bool proven = plan.original && held == plan.original;
            if (!proven && inNewLayout(file.name, held)) return refusal(source, notConvertedByThisUpdateText(source));
        }
        // With the backup as source, the file under the data name is the one at risk. It passes
        // when absent, equal to the original or made by this update; a file that was changed after
        // the interruption matches none of these and is refused.
        if (plan.fromBackup) {
            // The data file goes: only a file this update made may.
            if (states.data && states.data != plan.original && !made(states.data)) {
                return refusal(file.name, notConvertedByThisUpdateText(file.name));
            }
            return std::nullopt;
        }
        // The data file becomes the backup: what is under that name goes.
        if (states.backup && states.backup != plan.original && !accountedFor(file.backup(), states.backup)) {
            return refusal(file.backup(), backupNotAccountedText(file.backup(), file.name));
        }
        // Here the backup name is free, holds the recorded original, or holds exactly what the
        // first run listed, so no unknown file is lost.
        return std::nullopt;
    }

    // Applies the same rule to files that are only moved out of the way.
    // DeleteOldBackupThenSetAside is the one plan that loses a file, so it is the one whose backup
    // must be accounted for.
    std::optional<RecordRefusal> setAside(const SetAsideFileName& file) {
        const FileState name = state(file.name);
        const FileState backup = state(file.backup);
        switch (planSetAside(recorded_, file, name, backup)) {
        case SetAsideAction::Stop: return refusal(file.name, originalNowhereText(file.name, file.backup));
        case SetAsideAction::DeleteOldBackupThenSetAside:
            if (!accountedFor(file.backup, backup)) {
                return refusal(file.backup, backupNotAccountedText(file.backup, file.name));
            }
            return std::nullopt;
        case SetAsideAction::SetAside:
        case SetAsideAction::AlreadyAside:
        case SetAsideAction::NothingThere: return std::nullopt;
        }
        return std::nullopt;
    }

    // An old backup is the update's to delete only as the first run found it.
    bool accountedFor(const std::string& backup, const FileState& state) const {
        const auto found = recorded_.foundInTheWay.find(backup);
        // Both tests count: a backup with no entry and a backup whose fingerprint changed since it
        // was listed are equally unaccounted for.
        return found != recorded_.foundInTheWay.end() && state == found->second;
    }

    platform::FileSystem& files_;
    const InstallationFolder& folder_;
    const RecordedUpdate& recorded_;
};

}  // namespace

std::string damagedRecordText(const std::string& recordPath, int line, const std::string& program) {
    return "O registro da atualização está danificado na linha " + std::to_string(line) + ":\n" + recordPath +
           "\n\nEssa linha não confere com a sua soma de verificação: foi alterada ou estragada depois de gravada, "
           "e sem ela não se sabe ao certo o que a atualização já fez.\n\nNenhum arquivo foi alterado. O " + program +
           " não continua com um registro danificado: o técnico pode pôr no lugar uma cópia intacta do registro, ou "
           "guardar o registro e os arquivos da pasta e contatar o suporte.";
}

std::optional<RecordRefusal> damagedRecord(const RecordedUpdate& recorded, const std::string& recordPath,
                                           const std::string& program) {
    if (!recorded.damagedLine) return std::nullopt;
    return refusal("linha " + std::to_string(*recorded.damagedLine),
                   damagedRecordText(recordPath, *recorded.damagedLine, program));
}

std::optional<RecordRefusal> foreignRecord(platform::FileSystem& files, const InstallationFolder& folder,
                                           const RecordedUpdate& recorded, const std::string& recordPath,
                                           const std::string& program) {
    const std::vector<FileFingerprint> fingerprints = recordedFingerprints(recorded);
    // A record that holds no usable fingerprint cannot be shown to be foreign, so it is let
    // through.
    if (fingerprints.empty()) return std::nullopt;
    for (const std::string& name : namesTheRecordDescribes(recorded)) {
        const std::string path = folder.file(name);
        if (!fileExists(files, path)) continue;
        const std::int64_t length = files.fileLength(path);
        bool sameLength = false;
        // With recorded lengths 500 and 800, a file of 650 bytes is passed over unread, while one
        // of 800 goes on to be fingerprinted.
        for (const FileFingerprint& fingerprint : fingerprints) sameLength = sameLength || fingerprint.length == length;
        // Only a file of a recorded length is read.
        if (!sameLength) continue;
        const FileFingerprint held = fingerprintOf(files, path);
        for (const FileFingerprint& fingerprint : fingerprints) {
            // One match settles it, even when the fingerprint was recorded for a different name,
            // because renames move the same data between names.
            if (held == fingerprint) return std::nullopt;
        }
    }
    // The record may not say which folder it began in; the sentence then reads on without the
    // aside.
    const std::string where = recorded.firstFolder.empty() ? "" : " (ele fala da pasta " + recorded.firstFolder + ")";
    return refusal(recordPath,
                   "O registro da atualização nesta pasta não é desta instalação:\n" + recordPath +
                       "\n\nNenhum dos arquivos que ele descreve" + where +
                       " está nesta pasta, nem com o nome da cópia: ele veio de outra pasta.\n\nNenhum arquivo foi "
                       "alterado. Tire esse registro da pasta (guarde-o em outro lugar) e execute o " + program +
                       " de novo.");
}

std::optional<RecordRefusal> disagreementBeforeUpdate(platform::FileSystem& files, const InstallationFolder& folder,
                                                      const RecordedUpdate& recorded) {
    return UpdateCheck(files, folder, recorded).check();
}

// Must run before the first change: afterwards it would list backups the update itself made as old
// ones, and so as deletable. A backup that does not exist gives no entry.
std::vector<record::Event> oldBackupsFound(platform::FileSystem& files, const InstallationFolder& folder) {
    std::vector<record::Event> found;
    const auto look = [&](const std::string& name) {
        const FileState state = fileStateOf(files, folder.file(name));
        if (state) found.push_back(record::Encontrado{name, *state});
    };
    for (const ConvertedFile& file : kConvertedFiles) look(file.backup());
    look(kPreviousProgram.backup);
    return found;
}

}  // namespace renovex
