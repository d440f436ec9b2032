/*
 * Looks for links and other unusual items under the names a run works with, and keeps the run from
 * starting while there are some. namesARunMayTouch gives the names, namesNotOrdinaryFiles checks
 * the attributes of each, and noPlantedLinks repeats that check around a message box.
 */
#include "driver/planted_links.hpp"

#include "record/run_record.hpp"
#include "common/update_files.hpp"
#include "wayback/record_archive.hpp"

namespace renovex {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

namespace {

std::string plantedLinksText(const InstallationFolder& folder, const std::vector<std::string>& names) {
    std::string text = "Na pasta abaixo há atalhos (links) ou outros itens que não são arquivos comuns com nomes de "
                       "arquivos do Lumitape:\n" +
                       folder.path() + "\n\n";
    for (const std::string& name : names) text += "- " + name + "\n";
    text += "\nO programa não grava nem lê através deles. Nenhum arquivo foi alterado. Remova-os da pasta (ou "
            "ponha no lugar os arquivos verdadeiros) e escolha Repetir; Cancelar encerra sem alterar nada.";
    return text;
}

}  // namespace

// The two record names are added here because they are not taken from the update's own list; a new
// file that a run touches must reach this list or it goes unchecked.
std::vector<std::string> namesARunMayTouch() {
    std::vector<std::string> names = filesTheUpdateTouches();
    names.emplace_back(kRunRecordFileName);
    names.emplace_back(kArchivedRecordName);
    return names;
}

std::vector<std::string> namesNotOrdinaryFiles(platform::FileSystem& files, const InstallationFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : namesARunMayTouch()) {
        // The try sits inside the loop so that a failure on one name skips that name alone and the
        // rest are still checked.
        try {
            if (!isOrdinaryFile(files.attributes(folder.file(name)))) found.push_back(name);
        } catch (const platform::Failure&) {
            // Missing, or not to be looked at: the run's own steps meet it
            // then, and never through a link.
        }
    }
    return found;
}

bool noPlantedLinks(platform::Platform& platform, const InstallationFolder& folder, const std::string& title) {
    for (;;) {
        // Looked up afresh on each pass, so the box names only what is still there after the
        // operator's removals.
        const std::vector<std::string> found = namesNotOrdinaryFiles(platform.files, folder);
        if (found.empty()) return true;
        const MessageBox box{plantedLinksText(folder, found), title, Buttons::RetryCancel, Icon::Stop,
                             DefaultButton::First};
        if (platform.dialogs.showMessage(box) != Answer::Retry) return false;
    }
}

}  // namespace renovex
