#include "driver/run_outcome.hpp"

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
        {"novos-arquivos", "os novos arquivos de dados não foram todos criados"},
        {"Lumitape.ini", "Lumitape.ini continua no formato antigo"},
        {"DadosCli.lpd", "DadosCli.lpd continua no formato antigo"},
        {"DadosDep.lpd", "DadosDep.lpd continua no formato antigo"},
        {"DadosFit.lpd", "DadosFit.lpd continua no formato antigo"},
        {"FitaSelo.lpd", "FitaSelo.lpd continua no formato antigo"},
        {"DadosFrn.lpd", "DadosFrn.lpd continua no formato antigo"},
        {"DadosLoc.lpd", "DadosLoc.lpd continua no formato antigo"},
        {"Caixa.lpd", "Caixa.lpd continua no formato antigo"},
        {"data-caixa", "a data do livro caixa não foi gravada"},
        {"opcoes", "as opções não foram gravadas"},
        {"programa", "o programa não foi substituído"},
        {"versao", "a versão 1.2.1 não foi registrada"},
        {"atalho", "o atalho de inicialização não foi criado"},
    };
    return names;
}
}  // namespace

const std::vector<std::string>& updateParts() {
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> all;
        for (const PartName& name : partNames()) all.emplace_back(name.part);
        return all;
    }();
    return parts;
}

void FailureTally::answered(const platform::MessageBox& box, Answer answer, StepResult) {
    if (answer != Answer::Retry) ++unresolved_;
    // An OK-only error box also means the run went past the failure.
    if (answer == Answer::Ignore || answer == Answer::Ok) ++ignored_;
    if (record_ != nullptr) record_->write("erro " + recordValue(box.text) + " resposta=" + platform::captionOf(answer));
}

std::vector<std::string> missingParts(const RecordedUpdate& recorded) {
    std::vector<std::string> missing;
    for (const PartName& name : partNames()) {
        if (recorded.partsDone.count(name.part) == 0) missing.emplace_back(name.missing);
    }
    return missing;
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
