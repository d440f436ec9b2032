#pragma once
// What a run leaves undone, and the boxes that tell the operator about an
// earlier run found in the installation folder.
#include <string>
#include <vector>

#include "common/guard.hpp"
#include "common/run_record.hpp"

namespace renovex {

// Counts the failures the operator chose to go past; writes every answered
// failure to the run record once there is one.
class FailureTally final : public FailureListener {
public:
    void answered(const platform::MessageBox& box, platform::Answer answer, StepResult outcome) override;
    void recordTo(RunRecord* record) { record_ = record; }
    int ignored() const { return ignored_; }

private:
    RunRecord* record_ = nullptr;
    int ignored_ = 0;
};

// The parts the record does not show as done, as the operator reads them.
std::vector<std::string> missingParts(const RecordedUpdate& recorded);
// The parts of this update as the record names them, in the order they
// run: those of a VirtualStore only when it had copies to bring in.
std::vector<std::string> partsOf(const RecordedUpdate& recorded);

// The final box of a run that did not complete: what is missing, the errors
// ignored, where the record is, and whether running Renovex again helps.
std::string incompleteMessage(const std::vector<std::string>& missing, int ignoredErrors,
                              const std::string& recordPath);

constexpr const char* kResumeInterrupted =
    "A atualização anterior foi interrompida.\n\nDeseja continuar de onde ela parou?";
constexpr const char* kResumeIncomplete =
    "A atualização anterior não foi concluída.\n\nDeseja completar as partes que faltam?";
constexpr const char* kAlreadyUpdated =
    "O Lumitape desta pasta já foi atualizado para a versão 1.2.1.\n\nNenhum arquivo foi alterado.";
constexpr const char* kWayBackUnfinished =
    "A volta à versão anterior (Desfaz) desta pasta não terminou.\n\n"
    "Execute o Desfaz novamente para terminá-la; depois o Renovex poderá atualizar esta pasta.\n\n"
    "Nenhum arquivo foi alterado.";
constexpr const char* kConvertedWithoutRecord =
    "Os arquivos desta pasta já estão no formato da versão 1.2.1, mas o registro da atualização "
    "(Renovex.log) não foi encontrado.\n\nNenhum arquivo foi alterado. Contate o suporte.";

}  // namespace renovex
