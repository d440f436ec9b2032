/*
 * Takes the data files that Windows redirected into the operator's VirtualStore through three
 * stages: finding them, putting them to the operator, and moving them. The finding stage only
 * reads and fills VirtualStoreFindings. Bringing in writes those findings to the run record, and
 * from then on the moves work from the record and the states on disk at that moment, not from the
 * findings. The plan functions touch no files: they compare fingerprints and name the next move.
 * Bringing in has to come before retiring, since retiring renames the very copies that bringing in
 * reads. The version value and the summary lines follow the same record.
 */
#include "driver/virtual_store.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "driver/planted_links.hpp"
#include "driver/registry_values.hpp"
#include "driver/run_summary.hpp"
#include "driver/update_texts.hpp"
#include "driver/version_check.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

// The size test comes first so that end() - 4 stays inside the string. Only the name's side is
// lowered, which is enough because the suffix is written in lower case: "X.EXE" matches, "exe" is
// too short.
bool isProgramFile(const std::string& name) {
    return name.size() >= 4 && std::equal(name.end() - 4, name.end(), ".exe", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Every data file the update reads or replaces, in the order the update
// meets them. Windows never virtualizes a program file (.exe).
std::vector<std::string> namesToLookFor() {
    std::vector<std::string> names;
    for (const ConvertedFile& file : kConvertedFiles) names.emplace_back(file.name);
    for (const SetAsideFileName& file : kSetAsideFiles) {
        // Only this list is filtered; the converted and the new data files go in as their tables
        // have them.
        if (!isProgramFile(file.name)) names.emplace_back(file.name);
    }
    for (const char* name : kNewDataFiles) names.emplace_back(name);
    return names;
}

std::string timeText(platform::Platform& platform, const platform::WriteTime& time) {
    // Each remainder by 100 has at most two digits, so "09:05" takes six characters with its
    // terminator, and even "-99:-99" fills the eight exactly.
    char clock[8] = {};
    std::snprintf(clock, sizeof clock, "%02d:%02d", time.hour % 100, time.minute % 100);
    return platform.clock.formatShortDate(time.day) + " " + clock;
}

// The files whose copy left behind is the newer, with both times and the
// copy taken; empty when none is.
std::string newerLeftBehindText(platform::Platform& platform, const VirtualStoreFindings& findings) {
    std::vector<std::string> lines;
    for (const VirtualCopy& copy : findings.copies) {
        // A copy left behind that is older, or as old, is no cause for a warning and gets no line.
        if (!copy.newerLeftBehind) continue;
        const std::string store = "a do VirtualStore (" + timeText(platform, copy.storeWritten) + ")";
        const std::string folder = copy.folderWritten
                                       ? "a da pasta (" + timeText(platform, *copy.folderWritten) + ")"
                                       : "a da pasta (não existe)";
        // The copy the update takes is always named first and the one left behind last, so the
        // closing words "foi gravada depois" fall on the newer one. A stale copy means the
        // folder's file is taken, hence the swapped order.
        lines.push_back(copy.name + ": a atualização toma " + (copy.stale ? folder + "; " + store
                                                                           : store + "; " + folder) +
                        " foi gravada depois");
    }
    // Empty text rather than a heading with no files, so the caller can append the result without
    // a test.
    if (lines.empty()) return {};
    return "\n\nATENÇÃO: para estes arquivos, a cópia que a atualização NÃO vai tomar é a mais recente:\n" +
           dashedList(lines) +
           "Se a loja trabalhou com esses dados mais recentes, cancele e chame o suporte antes de atualizar.";
}

bool samePath(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The first button is the default, so in an OK/Cancel box Enter means going on.
Answer show(platform::Platform& platform, std::string text, Buttons buttons, Icon icon) {
    return platform.dialogs.showMessage(MessageBox{std::move(text), kUpdateTitle, buttons, icon, DefaultButton::First});
}

void stopBox(platform::Platform& platform, const std::string& text) {
    platform.dialogs.showMessage(MessageBox{text, "Erro", Buttons::Ok, Icon::Stop, DefaultButton::First});
}

std::string notAsRecordedText(const std::string& name, const std::string& where) {
    return name + " (" + where + ") não confere com o que o registro da atualização guardou.\n\n"
                                  "Nenhuma alteração foi feita neste arquivo. Contate o suporte.";
}

// The name serves the messages and the record's VirtualStore line. A failed lookup therefore gives
// a placeholder instead of ending the run; deciding whether the store is the operator's rests on
// the folder, not on this name.
std::string accountName(platform::Platform& platform) {
    try {
        return platform.accounts.desktopOperator().name;
    } catch (const platform::Failure&) {
        return "(desconhecida)";
    }
}

}  // namespace


std::map<std::string, std::int64_t> VirtualStoreFindings::liveLengths() const {
    std::map<std::string, std::int64_t> lengths;
    for (const VirtualCopy& copy : copies) {
        // The `live` field is filled for stale copies too, so the flag has to be tested here: a
        // stale copy never enters the folder and its length must not count.
        if (!copy.stale) lengths[copy.name] = copy.live.length;
    }
    return lengths;
}

std::vector<std::string> virtualizedDataFiles() { return namesToLookFor(); }

std::vector<record::Event> emptyVirtualStoreLine(platform::Platform& platform, const VirtualStoreFindings& findings,
                                                 const RecordedUpdate& recorded) {
    // No line without a VirtualStore to name, when copies were found (bringInVirtualCopies then
    // writes the line after them), or when an earlier run already recorded a store or copies. The
    // caller gets the event back; nothing is written here.
    if (!findings.folder || !findings.copies.empty() || recorded.virtualStore || recorded.hasVirtualCopies()) return {};
    return {record::VirtualStore{*findings.folder, accountName(platform)}};
}

// Asks for the facts again at each call. The later parts thus compare the record with the account
// and settings of their own moment, which may differ from those at the search when a run is
// resumed.
VirtualizationVerdict virtualizationOf(platform::Platform& platform, const InstallationFolder& folder) {
    const std::string program = folder.file(kPreviousProgram.name);
    return judgeVirtualization(platform.accounts.virtualizationFacts(folder.path(), program), kProductKey);
}

// The search in the operator's store does not depend on the verdict, since judgeVirtualization
// names the store for a folder under a virtualized root even when virtualization is off. Copies
// found then are leftovers and come out marked stale. Names without a copy are passed over before
// fingerprint and time are read.
VirtualStoreFindings findVirtualCopies(platform::Platform& platform, const InstallationFolder& folder) {
    VirtualStoreFindings findings;
    platform::FileSystem& files = platform.files;
    findings.verdict = virtualizationOf(platform, folder);
    findings.folder = findings.verdict.store;
    if (findings.folder) {
        for (const std::string& name : namesToLookFor()) {
            const std::string copy = fileInFolder(*findings.folder, name);
            if (!fileExists(files, copy)) continue;
            const std::string inFolder = folder.file(name);
            VirtualCopy found;
            found.name = name;
            found.live = fingerprintOf(files, copy);
            found.folderCopy = fileStateOf(files, inFolder);
            found.storeWritten = files.lastWritten(copy);
            // Left empty when the folder has no such file. chooseCopy takes that as "no time to
            // compare" and the warning text shows it as "não existe".
            if (found.folderCopy) found.folderWritten = files.lastWritten(inFolder);
            // With virtualization in force, a folder time of 500 and a store time of 300, the
            // store's copy is taken and newerLeftBehind is set, since 500 is later. Out of force,
            // with the same times, the folder's file is taken and nothing newer is left behind.
            const CopyChoice choice =
                chooseCopy(findings.verdict.inForce,
                           found.folderWritten ? std::optional<std::int64_t>(found.folderWritten->seconds) : std::nullopt,
                           found.storeWritten.seconds);
            found.stale = choice.taken == TakenCopy::Folder;
            found.newerLeftBehind = choice.newerLeftBehind;
            findings.copies.push_back(std::move(found));
        }
    }
    // Another account's copies matter only where the program is virtualized.
    if (!findings.verdict.inForce) return findings;
    // Only the account and path are noted. Finding one such copy is enough for acceptVirtualCopies
    // to stop, so no fingerprint or time is read.
    for (const platform::AccountVirtualStore& other : platform.accounts.otherVirtualStoreFolders(folder.path())) {
        for (const std::string& name : namesToLookFor()) {
            const std::string copy = fileInFolder(other.folder, name);
            if (fileExists(files, copy)) findings.foreignCopies.push_back(other.account + ": " + copy);
        }
    }
    return findings;
}

bool acceptVirtualCopies(platform::Platform& platform, const VirtualStoreFindings& findings,
                         const RecordedUpdate& recorded) {
    // This stop and the next come before the shortcut for a finished bring-in, so they hold for a
    // resumed run too.
    if (findings.storeUnknown()) {
        show(platform,
             "O Windows deste computador guarda os dados que o Lumitape grava no VirtualStore da conta que o usa (" +
                 accountName(platform) +
                 "), e não foi possível encontrar esse VirtualStore.\n\nSem ele não há como saber quais são os "
                 "dados da loja.\n\nNenhum arquivo foi alterado. Execute o Renovex na conta que usa o Lumitape.",
             Buttons::Ok, Icon::Stop);
        return false;
    }
    if (!findings.foreignCopies.empty()) {
        show(platform,
             "Há cópias dos arquivos do Lumitape no VirtualStore de outras contas deste computador:\n\n" +
                 dashedList(findings.foreignCopies) +
                 "\nO Windows mostra a cada conta a sua própria cópia, e a atualização não tem como saber qual "
                 "delas guarda os dados da loja.\n\nNenhum arquivo foi alterado. Contate o suporte.",
             Buttons::Ok, Icon::Stop);
        return false;
    }
    // Already recorded by an earlier run: nothing new to tell.
    if (findings.copies.empty() || recorded.done(part::kBringIn)) return true;
    std::vector<std::string> live;
    std::vector<std::string> stale;
    // findVirtualCopies hands chooseCopy a store time for each copy, so `stale` depends on the
    // verdict alone and is the same for all of them. One of the two lists is therefore empty, and
    // one message is enough. Copies exist only where a store folder was found, which is why the
    // texts below can dereference it.
    for (const VirtualCopy& copy : findings.copies) (copy.stale ? stale : live).push_back(copy.name);
    std::string text;
    if (!live.empty()) {
        text = "O Windows guarda os dados do Lumitape desta instalação fora da pasta, no VirtualStore da conta " +
               accountName(platform) + ":\n" + *findings.folder + "\n\n" + dashedList(live) +
               "\nSão estes os arquivos que o Lumitape usa: a atualização vai tomá-los como os dados da loja, "
               "trazê-los para a pasta do Lumitape e convertê-los. Os arquivos antigos da pasta ficam guardados "
               "com o final .pasta-ant, e os do VirtualStore, ao fim da atualização, com o final .virtual-ant.";
    } else {
        // Reached only when virtualization is not in force, and in that case the verdict carries
        // its reason in folderBecause, which completes this sentence.
        text = "Há cópias antigas de arquivos do Lumitape desta instalação no VirtualStore da conta " +
               accountName(platform) + ":\n" + *findings.folder + "\n\n" + dashedList(stale) +
               "\nO Lumitape não usa essas cópias: " + findings.verdict.folderBecause +
               ". A atualização vai converter os arquivos da pasta do Lumitape, que são os que ele usa, e guardar "
               "as cópias do VirtualStore com o final .virtual-ant, para que nunca escondam os arquivos "
               "convertidos.";
    }
    text += newerLeftBehindText(platform, findings) + "\n\nOK continua; Cancelar encerra sem alterar nada.";
    // Only OK goes on; whatever else the box answers ends the run.
    return show(platform, text, Buttons::OkCancel, Icon::Exclamation) == Answer::Ok;
}

// Three outcomes: the operator's account is unknown and both settings go to the running account;
// it is known and reached, so nothing is asked; or it is known but something cannot be reached,
// and only that is listed.
bool acceptOperatorAccount(platform::Platform& platform, const platform::OperatorAccount& account) {
    if (!account.found) {
        const std::string text =
            "Não foi possível saber qual conta usa o Lumitape neste computador: nenhuma área de trabalho mostra "
            "de quem é.\n\nIrão para a conta que executa o Renovex (" +
            account.name + "):\n" +
            dashedList({"as opções de impressão (ImpNotaVda, ImpNotaVdaCli)",
                        "o atalho para iniciar o Lumitape com o computador"}) +
            "\nPara que fiquem na conta que usa o Lumitape, cancele e execute o Renovex com ela.\n\n"
            "OK continua; Cancelar encerra sem alterar nada.";
        return show(platform, text, Buttons::OkCancel, Icon::Exclamation) == Answer::Ok;
    }
    // Running as another account is no obstacle by itself: when both the settings and the start-up
    // folder can be reached, they go where they belong and no box is shown.
    if (!account.otherThanRunning || (account.settingsReachOperator && account.startupReachesOperator)) return true;
    std::vector<std::string> unreached;
    if (!account.settingsReachOperator) unreached.emplace_back("as opções de impressão (ImpNotaVda, ImpNotaVdaCli)");
    if (!account.startupReachesOperator) unreached.emplace_back("o atalho para iniciar o Lumitape com o computador");
    const std::string text =
        "O Renovex está sendo executado por outra conta, e não pela conta que usa o Lumitape neste computador (" +
        account.name + ").\n\nNão foi possível chegar às configurações da conta " + account.name +
        "; irão para a conta que executa o Renovex:\n" + dashedList(unreached) +
        "\nPara que fiquem na conta " + account.name +
        ", cancele e execute o Renovex com ela.\n\nOK continua; Cancelar encerra sem alterar nada.";
    return show(platform, text, Buttons::OkCancel, Icon::Exclamation) == Answer::Ok;
}

// Decides from states alone, so a resumed run gets the move that follows the last one completed.
// With folder file A and live copy L: name A and backup empty gives SetAsideFolderCopy; name empty
// and backup A gives CopyLive; name L and backup A gives Done.
BringInAction planBringIn(const RecordedVirtualFile& file, const FileState& folderName, const FileState& folderBackup,
                          const FileState& virtualCopy) {
    // An identical folder file needs no backup: the name already holds the live data.
    const bool folderCopyAside =
        !file.folderCopy || *file.folderCopy == file.live || folderBackup == file.folderCopy;
    // Tested before the VirtualStore copy is looked at, so a file already in place stays Done even
    // after its copy has been retired or changed.
    if (folderName == file.live && folderCopyAside) return BringInAction::Done;
    if (!folderCopyAside) {
        // Both must hold: the name still has the recorded file, and the backup name is free. A
        // different file under either one ends in Stop, so the rename is never planned onto an
        // existing backup.
        if (folderName == file.folderCopy && !folderBackup) return BringInAction::SetAsideFolderCopy;
        return BringInAction::Stop;
    }
    // Whatever is under the name now is neither the live data nor the
    // folder's file the record knows: not the update's to remove.
    if (folderName) return BringInAction::Stop;
    // The source must still be the recorded copy. One that has vanished, or was written again
    // since, gives Stop instead of bringing in data the record does not describe.
    return virtualCopy == file.live ? BringInAction::CopyLive : BringInAction::Stop;
}

// The folder's two states come by value because they are changed here to follow each planned move,
// without touching the disk. Three passes cover the longest way: set aside, copy, then Done. A
// file already in place needs one, and one with nothing to set aside needs two.
BringInMoves planBringInMoves(const std::string& name, const RecordedVirtualFile& file, FileState folderName,
                              FileState folderBackup, const FileState& virtualCopy) {
    const std::string backup = folderCopyBackupName(name);
    const std::string temporary = bringInTemporaryName(name);
    BringInMoves moves;
    // Each move leads to the state the next is planned from.
    for (int move = 0; move < 3; ++move) {
        switch (planBringIn(file, folderName, folderBackup, virtualCopy)) {
        // Planned even when nothing else is, so a temporary file left by a copy that was cut short
        // goes away on the next run.
        case BringInAction::Done: moves.operations.push_back(RemoveIfPresent{temporary}); return moves;
        case BringInAction::Stop: moves.stops = true; return moves;
        case BringInAction::SetAsideFolderCopy:
            // The sync stands between the rename and the copy that will take the freed name, so
            // the folder's old file is under its backup name before the new one arrives.
            moves.operations.insert(moves.operations.end(), {Rename{name, backup}, SyncFolder{}});
            // Mirrors the rename: the backup now holds what the name held, and the name is empty.
            // The next pass then sees the folder's file as set aside.
            folderBackup = std::exchange(folderName, std::nullopt);
            break;
        case BringInAction::CopyLive:
            moves.operations.insert(moves.operations.end(),
                                    {CopyInChecked{name, temporary, name, file.live}, SyncFolder{}});
            // The plan goes on as if the copy had succeeded with the recorded fingerprint, which
            // makes the next pass answer Done.
            folderName = file.live;
            break;
        }
    }
    return moves;
}

// Exactly one of the two names may hold the recorded copy. Under its own name with the backup name
// free, it is retired; under the backup name alone, it is done. Both present, both missing or a
// different fingerprint gives Stop, as when the program has written a fresh copy after the
// retirement.
RetireAction planRetire(const FileFingerprint& copy, const FileState& virtualCopy, const FileState& retired) {
    if (!virtualCopy && retired == copy) return RetireAction::Done;
    if (virtualCopy == copy && !retired) return RetireAction::Retire;
    return RetireAction::Stop;
}

bool bringInVirtualCopies(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record,
                          const VirtualStoreFindings& findings) {
    platform::FileSystem& files = platform.files;
    const RecordedUpdate& recorded = record.recorded();
    std::vector<record::Event> lines;
    for (const VirtualCopy& copy : findings.copies) {
        // The first description of a file stands. After a cut between setting aside and copying,
        // the folder's name is empty, and a second line would say the folder never had a file,
        // losing the fingerprint that planBringIn checks the backup against.
        if (recorded.virtualFiles.count(copy.name) != 0 || recorded.staleVirtualFiles.count(copy.name) != 0) continue;
        if (copy.stale) {
            lines.push_back(record::VirtualAntigo{copy.name, copy.live});
        } else {
            // Only a live copy's line needs the folder's file, which will have to make way; a
            // stale copy never enters the folder.
            lines.push_back(record::Virtual{copy.name, copy.live, copy.folderCopy});
        }
    }
    // Last: a record that names the VirtualStore names every copy found there.
    if (!recorded.virtualStore && findings.folder) {
        lines.push_back(record::VirtualStore{*findings.folder, accountName(platform)});
    }
    // The lines have to be in the record before the first move, because the moves destroy the
    // states they describe.
    record.write(lines);
    // Matters when a run is resumed under another account: its VirtualStore is a different folder,
    // and looking there for the recorded copies would plan from the wrong files.
    if (!recordedVirtualStoreIsOperators(platform, folder, record.recorded())) {
        stopBox(platform, "O VirtualStore que o registro da atualização guardou não é o da conta " +
                              accountName(platform) + ":\n" + record.recorded().virtualStore->folder +
                              "\n\nNenhuma alteração foi feita. Execute o Renovex na conta que usa o Lumitape.");
        return false;
    }
    const std::string store = record.recorded().virtualStore->folder;
    bool allInPlace = true;
    // Goes through the record and not the findings, so files recorded by an earlier run are
    // finished too. States are read anew for each file.
    for (const auto& [name, file] : record.recorded().virtualFiles) {
        const BringInMoves moves =
            planBringInMoves(name, file, fileStateOf(files, folder.file(name)),
                             fileStateOf(files, folder.file(folderCopyBackupName(name))),
                             fileStateOf(files, fileInFolder(store, name)));
        static_cast<void>(runFileOperations(files, folder, store, moves.operations));
        if (moves.stops) {
            stopBox(platform, notAsRecordedText(name, "na pasta ou no VirtualStore"));
            // One file that stops does not keep the others from being brought in; it only makes
            // the part count as unfinished.
            allInPlace = false;
        }
    }
    return allInPlace;
}

bool retireVirtualCopies(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record) {
    const RecordedUpdate& recorded = record.recorded();
    // With no copies recorded there is nothing to rename, and the part counts as done.
    if (!recorded.hasVirtualCopies()) return true;
    if (!recordedVirtualStoreIsOperators(platform, folder, recorded)) {
        stopBox(platform, "O VirtualStore que o registro da atualização guardou não é o da conta " +
                              accountName(platform) + ":\n" + recorded.virtualStore->folder +
                              "\n\nExecute o Renovex na conta que usa o Lumitape.");
        return false;
    }
    platform::FileSystem& files = platform.files;
    const std::string& store = recorded.virtualStore->folder;
    // Stale and live copies are retired alike, so both go into one map of name and fingerprint.
    // emplace keeps an entry already there, but none is expected: bringInVirtualCopies records a
    // name as one kind or the other.
    std::map<std::string, FileFingerprint> copies = recorded.staleVirtualFiles;
    for (const auto& [name, file] : recorded.virtualFiles) copies.emplace(name, file.live);
    bool allRetired = true;
    for (const auto& [name, fingerprint] : copies) {
        const std::string copy = fileInFolder(store, name);
        const std::string retired = fileInFolder(store, virtualCopyBackupName(name));
        switch (planRetire(fingerprint, fileStateOf(files, copy), fileStateOf(files, retired))) {
        case RetireAction::Done: break;
        case RetireAction::Retire:
            // Both names lie in the VirtualStore, so the rename and the sync name it explicitly;
            // the folder's converted files are not touched.
            static_cast<void>(runFileOperations(
                files, folder, store,
                {Rename{name, virtualCopyBackupName(name), Where::VirtualStore}, SyncFolder{Where::VirtualStore}}));
            break;
        case RetireAction::Stop:
            stopBox(platform, notAsRecordedText(name, "no VirtualStore"));
            allRetired = false;
            break;
        }
    }
    return allRetired;
}

bool writeVirtualizedVersion(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record) {
    const std::optional<platform::RegistryLocation> key = virtualizationOf(platform, folder).versionKey;
    // Without a key for the operator there is no second place to write to, and that counts as
    // success.
    if (!key) return true;
    const std::string writing = std::string("Gravando a versão ") + kNewVersion +
                                " do Lumitape no registro, onde o Lumitape a lê:\n" + key->subKey + ", valor " +
                                kVersionValue + "\n\n";
    return Guard(platform.dialogs, errorDialogWithPrefix(writing)).run([&] {
               // Only a key the store's program made: the version it reads
               // is there. Without one it reads the machine's.
               platform::RegistryHandle opened = 0;
               // Opened only to learn whether the key exists. It is closed at once, since the
               // reads and writes below go by hive and path.
               const long found = platform.registry.openKey(key->hive, key->subKey, kRegistryAccess, opened);
               // Leaves the lambda, not the method: a missing key ends the step normally and
               // creates nothing.
               if (found == platform::kRegFileNotFound) return;
               if (found != platform::kRegSuccess) throw registryRefusal(found);
               platform.registry.closeKey(opened);
               // Recorded once, before the write. A resumed run may already find the new version
               // here, and recording that would lose the real previous value.
               if (!record.recorded().previousVirtualVersion) {
                   std::string previous;
                   const bool had = leValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, previous);
                   // A key without the value is recorded as having none, which differs from
                   // nothing having been recorded.
                   record.write(record::VersaoVirtualAnterior{had ? std::optional<std::string>(previous) : std::nullopt});
               }
               std::string version = kNewVersion;
               const long code = writeRegistryText(platform.registry, key->hive, key->subKey, kVersionValue, version);
               if (code != platform::kRegSuccess) throw registryRefusal(code);
           }) == StepResult::Done;
}

std::vector<std::string> virtualStoreSummaryLines(const RecordedUpdate& recorded) {
    std::vector<std::string> lines;
    // Only copies that were to be brought in are reported; a record with stale copies alone gives
    // no VirtualStore line.
    if (recorded.virtualStore && !recorded.virtualFiles.empty()) {
        std::string names;
        // Joins the names in the map's order, with the comma before each name but the first: "A,
        // B".
        for (const auto& [name, file] : recorded.virtualFiles) names += (names.empty() ? "" : ", ") + name;
        lines.push_back("VirtualStore da conta " + recorded.virtualStore->account + " (" +
                        recorded.virtualStore->folder + "): " + names +
                        (recorded.done(part::kBringIn) ? " trazidos para a pasta" : " NÃO trazidos para a pasta") +
                        (recorded.done(part::kRetire) ? "; cópias guardadas como .virtual-ant" : ""));
    }
    if (recorded.operatorAccount) {
        const record::Operador& account = *recorded.operatorAccount;
        // An empty name: the operator could not be found.
        const std::string notTheOperators =
            "NA CONTA QUE EXECUTOU O RENOVEX, " +
            (account.account.empty() ? std::string("a conta que usa o Lumitape não foi encontrada")
                                     : "não na de " + account.account);
        // Settings and shortcut are judged apart, since one may reach the operator's account and
        // the other not. With account "caixa" and only the settings reached, the lines say "na
        // conta caixa" for the first and "NA CONTA QUE EXECUTOU O RENOVEX, não na de caixa" for
        // the second.
        lines.push_back("opções: " + (account.optionsReached ? "na conta " + account.account : notTheOperators));
        lines.push_back("atalho: " + (account.startupReached ? "na conta " + account.account : notTheOperators));
    }
    return lines;
}

bool recordedVirtualStoreIsOperators(platform::Platform& platform, const InstallationFolder& folder,
                                     const RecordedUpdate& recorded) {
    // A record that names no store has nothing to contradict.
    if (!recorded.virtualStore) return true;
    const std::optional<std::string> now = virtualizationOf(platform, folder).store;
    // If no store can be worked out now, the answer is no, even though the record has one. Case is
    // ignored, because the same folder may be spelled differently from one run to the next.
    return now && samePath(*now, recorded.virtualStore->folder);
}

}  // namespace renovex
