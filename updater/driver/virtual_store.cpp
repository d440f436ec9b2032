#include "driver/virtual_store.hpp"

#include <algorithm>
#include <cctype>

#include "common/file_names.hpp"
#include "common/update_files.hpp"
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

// Every file the update reads or replaces, in the order the update meets them.
std::vector<std::string> namesToLookFor() {
    std::vector<std::string> names;
    for (const ConvertedFile& file : kConvertedFiles) names.emplace_back(file.name);
    for (const SetAsideFileName& file : kSetAsideFiles) names.emplace_back(file.name);
    for (const char* name : kNewDataFiles) names.emplace_back(name);
    return names;
}

bool samePath(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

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

std::string accountName(platform::Platform& platform) {
    try {
        return platform.accounts.desktopOperator().name;
    } catch (const platform::Failure&) {
        return "(desconhecida)";
    }
}

}  // namespace

std::string folderCopyBackupName(const std::string& name) { return name + ".pasta-ant"; }
std::string virtualCopyBackupName(const std::string& name) { return name + ".virtual-ant"; }
std::string bringInTemporaryName(const std::string& name) { return name + ".virtual-novo"; }

std::map<std::string, std::int64_t> VirtualStoreFindings::liveLengths() const {
    std::map<std::string, std::int64_t> lengths;
    for (const VirtualCopy& copy : copies) lengths[copy.name] = copy.live.length;
    return lengths;
}

VirtualStoreFindings findVirtualCopies(platform::Platform& platform, const std::string& folder) {
    VirtualStoreFindings findings;
    platform::FileSystem& files = platform.files;
    findings.folder = platform.accounts.virtualStoreFolder(folder);
    for (const std::string& name : namesToLookFor()) {
        if (findings.folder) {
            const std::string copy = *findings.folder + "\\" + name;
            if (fileExists(files, copy)) {
                findings.copies.push_back(
                    VirtualCopy{name, fingerprintOf(files, copy), fileStateOf(files, folder + "\\" + name)});
            }
        }
    }
    for (const platform::AccountVirtualStore& other : platform.accounts.otherVirtualStoreFolders(folder)) {
        for (const std::string& name : namesToLookFor()) {
            const std::string copy = other.folder + "\\" + name;
            if (fileExists(files, copy)) findings.foreignCopies.push_back(other.account + ": " + copy);
        }
    }
    return findings;
}

bool acceptVirtualCopies(platform::Platform& platform, const VirtualStoreFindings& findings,
                         const RecordedUpdate& recorded) {
    if (!findings.foreignCopies.empty()) {
        show(platform,
             "Há cópias dos arquivos do Lumitape no VirtualStore de outras contas deste computador:\n\n" +
                 dashedList(findings.foreignCopies) +
                 "\nO Windows mostra a cada conta a sua própria cópia, e a atualização não tem como saber qual "
                 "delas guarda os dados da loja.\n\nNenhum arquivo foi alterado. Contate o suporte.",
             Buttons::Ok, Icon::Stop);
        return false;
    }
    // Already brought in by an earlier run: nothing new to tell.
    if (findings.copies.empty() || recorded.done(part::kBringIn)) return true;
    std::vector<std::string> names;
    for (const VirtualCopy& copy : findings.copies) names.push_back(copy.name);
    const std::string text =
        "O Windows guarda os dados do Lumitape desta instalação fora da pasta, no VirtualStore da conta " +
        accountName(platform) + ":\n" + *findings.folder + "\n\n" + dashedList(names) +
        "\nSão estes os arquivos que o Lumitape usa: a atualização vai tomá-los como os dados da loja, "
        "trazê-los para a pasta do Lumitape e convertê-los. Os arquivos antigos da pasta ficam guardados "
        "com o final .pasta-ant, e os do VirtualStore, ao fim da atualização, com o final .virtual-ant.\n\n"
        "OK continua; Cancelar encerra sem alterar nada.";
    return show(platform, text, Buttons::OkCancel, Icon::Exclamation) == Answer::Ok;
}

bool acceptOperatorAccount(platform::Platform& platform, const platform::OperatorAccount& account) {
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

BringInAction planBringIn(const RecordedVirtualFile& file, const FileState& folderName, const FileState& folderBackup,
                          const FileState& virtualCopy) {
    // An identical folder file needs no backup: the name already holds the live data.
    const bool folderCopyAside =
        !file.folderCopy || *file.folderCopy == file.live || folderBackup == file.folderCopy;
    if (folderName == file.live && folderCopyAside) return BringInAction::Done;
    if (!folderCopyAside) {
        if (folderName == file.folderCopy && !folderBackup) return BringInAction::SetAsideFolderCopy;
        return BringInAction::Stop;
    }
    // Whatever is under the name now is neither the live data nor the
    // folder's file the record knows: not the update's to remove.
    if (folderName) return BringInAction::Stop;
    return virtualCopy == file.live ? BringInAction::CopyLive : BringInAction::Stop;
}

RetireAction planRetire(const RecordedVirtualFile& file, const FileState& virtualCopy, const FileState& retired) {
    if (!virtualCopy && retired == file.live) return RetireAction::Done;
    if (virtualCopy == file.live && !retired) return RetireAction::Retire;
    return RetireAction::Stop;
}

bool bringInVirtualCopies(platform::Platform& platform, const std::string& folder, RunRecord& record,
                          const VirtualStoreFindings& findings) {
    platform::FileSystem& files = platform.files;
    const RecordedUpdate& recorded = record.recorded();
    if (!recorded.virtualStore && findings.folder) {
        record.write(record::VirtualStore{*findings.folder, accountName(platform)});
    }
    if (!recordedVirtualStoreIsOperators(platform, folder, record.recorded())) {
        stopBox(platform, "O VirtualStore que o registro da atualização guardou não é o da conta " +
                              accountName(platform) + ":\n" + record.recorded().virtualStore->folder +
                              "\n\nNenhuma alteração foi feita. Execute o Renovex na conta que usa o Lumitape.");
        return false;
    }
    std::vector<record::Event> lines;
    for (const VirtualCopy& copy : findings.copies) {
        if (recorded.virtualFiles.count(copy.name) == 0) lines.push_back(record::Virtual{copy.name, copy.live, copy.folderCopy});
    }
    record.write(lines);
    const std::string store = record.recorded().virtualStore->folder;
    bool allInPlace = true;
    for (const auto& [name, file] : record.recorded().virtualFiles) {
        const std::string inFolder = folder + "\\" + name;
        const std::string backup = folder + "\\" + folderCopyBackupName(name);
        const std::string temporary = folder + "\\" + bringInTemporaryName(name);
        const std::string live = store + "\\" + name;
        for (int move = 0; move < 3; ++move) {
            const BringInAction action = planBringIn(file, fileStateOf(files, inFolder), fileStateOf(files, backup),
                                                     fileStateOf(files, live));
            if (action == BringInAction::Done) {
                if (fileExists(files, temporary)) files.remove(temporary);
                break;
            }
            if (action == BringInAction::Stop) {
                stopBox(platform, notAsRecordedText(name, "na pasta ou no VirtualStore"));
                allInPlace = false;
                break;
            }
            if (action == BringInAction::SetAsideFolderCopy) {
                files.rename(inFolder, backup);
            } else {
                // Copied beside the name and checked whole before it takes it.
                files.copy(live, temporary);
                if (fingerprintOf(files, temporary) != file.live) {
                    files.remove(temporary);
                    throw platform::Failure(platform::ErrorNumber::DeviceIoError);
                }
                files.rename(temporary, inFolder);
            }
            files.syncFolder(folder);
        }
    }
    return allInPlace;
}

bool retireVirtualCopies(platform::Platform& platform, const std::string& folder, RunRecord& record) {
    const RecordedUpdate& recorded = record.recorded();
    if (recorded.virtualFiles.empty()) return true;
    if (!recordedVirtualStoreIsOperators(platform, folder, recorded)) {
        stopBox(platform, "O VirtualStore que o registro da atualização guardou não é o da conta " +
                              accountName(platform) + ":\n" + recorded.virtualStore->folder +
                              "\n\nExecute o Renovex na conta que usa o Lumitape.");
        return false;
    }
    platform::FileSystem& files = platform.files;
    const std::string& store = recorded.virtualStore->folder;
    bool allRetired = true;
    for (const auto& [name, file] : recorded.virtualFiles) {
        const std::string copy = store + "\\" + name;
        const std::string retired = store + "\\" + virtualCopyBackupName(name);
        switch (planRetire(file, fileStateOf(files, copy), fileStateOf(files, retired))) {
        case RetireAction::Done: break;
        case RetireAction::Retire:
            files.rename(copy, retired);
            files.syncFolder(store);
            break;
        case RetireAction::Stop:
            stopBox(platform, notAsRecordedText(name, "no VirtualStore"));
            allRetired = false;
            break;
        }
    }
    return allRetired;
}

bool writeVirtualizedVersion(platform::Platform& platform, RunRecord& record) {
    const std::optional<platform::RegistryLocation> key = platform.accounts.virtualizedMachineKey(kProductKey);
    if (!key) return true;
    // Only a key the store's program made: the version it reads is there.
    platform::RegistryHandle opened = 0;
    if (platform.registry.openKey(key->hive, key->subKey, kRegistryAccess, opened) != platform::kRegSuccess) {
        return true;
    }
    platform.registry.closeKey(opened);
    if (!record.recorded().previousVirtualVersion) {
        std::string previous;
        const bool had = leValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, previous);
        record.write(record::VersaoVirtualAnterior{had ? std::optional<std::string>(previous) : std::nullopt});
    }
    std::string version = kNewVersion;
    return gravaValorRegistro(platform.registry, key->hive, key->subKey, kVersionValue, version);
}

std::vector<std::string> virtualStoreSummaryLines(const RecordedUpdate& recorded) {
    std::vector<std::string> lines;
    if (recorded.virtualStore && !recorded.virtualFiles.empty()) {
        std::string names;
        for (const auto& [name, file] : recorded.virtualFiles) names += (names.empty() ? "" : ", ") + name;
        lines.push_back("VirtualStore da conta " + recorded.virtualStore->account + " (" +
                        recorded.virtualStore->folder + "): " + names +
                        (recorded.done(part::kBringIn) ? " trazidos para a pasta" : " NÃO trazidos para a pasta") +
                        (recorded.done(part::kRetire) ? "; cópias guardadas como .virtual-ant" : ""));
    }
    if (recorded.operatorAccount) {
        const record::Operador& account = *recorded.operatorAccount;
        lines.push_back("opções: " + std::string(account.optionsReached ? "na conta " + account.account
                                                                         : "NA CONTA QUE EXECUTOU O RENOVEX, não na de " + account.account));
        lines.push_back("atalho: " + std::string(account.startupReached ? "na conta " + account.account
                                                                         : "NA CONTA QUE EXECUTOU O RENOVEX, não na de " + account.account));
    }
    return lines;
}

bool recordedVirtualStoreIsOperators(platform::Platform& platform, const std::string& folder,
                                     const RecordedUpdate& recorded) {
    if (!recorded.virtualStore) return true;
    const std::optional<std::string> now = platform.accounts.virtualStoreFolder(folder);
    return now && samePath(*now, recorded.virtualStore->folder);
}

}  // namespace renovex
