#include "driver/run_outcome.hpp"

#include "common/update_files.hpp"
#include "driver/run_summary.hpp"

namespace renovex {

using platform::Answer;

namespace {
struct PartName {
    const char* part;
    const char* missing;  // how the final box names it when it is not done
};

const std::vector<PartName>& partNames() {
    static const std::vector<PartName> names = {
        {part::kNewFiles, "os novos arquivos de dados não foram todos criados"},
        {"Lumitape.ini", "Lumitape.ini não foi convertido por completo"},
        {"DadosCli.lpd", "DadosCli.lpd não foi convertido por completo"},
        {"DadosDep.lpd", "DadosDep.lpd não foi convertido por completo"},
        {"DadosFit.lpd", "DadosFit.lpd não foi convertido por completo"},
        {"FitaSelo.lpd", "FitaSelo.lpd não foi convertido por completo"},
        {"DadosFrn.lpd", "DadosFrn.lpd não foi convertido por completo"},
        {"DadosLoc.lpd", "DadosLoc.lpd não foi convertido por completo"},
        {"Caixa.lpd", "Caixa.lpd não foi convertido por completo"},
        {part::kCashDate, "a data do livro caixa não foi gravada"},
        {part::kOptions, "as opções não foram gravadas"},
        {part::kProgram, "o programa não foi substituído"},
        {part::kVersion, "a versão 1.2.1 não foi registrada"},
        {part::kStartup, "o atalho de inicialização não foi criado"},
    };
    return names;
}
}  // namespace

void FailureTally::answered(const platform::MessageBox& box, Answer answer, StepResult) {
    // An OK-only error box also means the run went past the failure.
    if (answer == Answer::Ignore || answer == Answer::Ok) ++ignored_;
    if (record_ != nullptr) record_->write(record::Erro{box.text, platform::captionOf(answer)});
}

std::vector<std::string> missingParts(const RecordedUpdate& recorded) {
    std::vector<std::string> missing;
    for (const PartName& name : partNames()) {
        if (recorded.partsDone.count(name.part) == 0) missing.emplace_back(name.missing);
    }
    if (!recorded.virtualFiles.empty()) {
        if (!recorded.done(record::kBringInPart)) {
            missing.insert(missing.begin(), "os arquivos do VirtualStore não foram trazidos para a pasta");
        }
        if (!recorded.done(record::kRetirePart)) {
            missing.emplace_back("as cópias do VirtualStore não foram guardadas com o final .virtual-ant");
        }
    }
    return missing;
}

std::vector<std::string> partsOf(const RecordedUpdate& recorded) {
    std::vector<std::string> parts = record::updateParts();
    if (!recorded.virtualFiles.empty()) {
        parts.insert(parts.begin(), record::kBringInPart);
        parts.emplace_back(record::kRetirePart);
    }
    return parts;
}

std::string incompleteMessage(const std::vector<std::string>& missing, int ignoredErrors,
                              const std::string& recordPath) {
    std::string text = "A atualização NÃO foi concluída.\n\n";
    text += dashedList(missing);
    if (ignoredErrors == 1) text += "- 1 erro foi ignorado\n";
    if (ignoredErrors > 1) text += "- " + std::to_string(ignoredErrors) + " erros foram ignorados\n";
    text += "\nO registro da atualização está em:\n" + recordPath + "\n\n";
    text += missing.empty() ? "Contate o suporte." : "Execute o Renovex novamente para completar a atualização.";
    return text;
}

}  // namespace renovex
