#pragma once
// What Renovex says to the operator in its own boxes, in one place: the
// sequence, its opening and its end read them from here.
namespace renovex {

constexpr const char* kUpdateTitle = "Atualização do Lumitape";

constexpr const char* kRunOnceWarning =
    "Este programa de atualização deve ser rodado uma ÚNICA VEZ.\n"
    "Caso ocorra alguma falha ou erro contate-nos:\n\n"
    "Norvel Sistemas - suporte@norvel.com.br\n"
    "Marcos Azevedo - (11) 3555-0142";
constexpr const char* kFinalMessage = "Atualização terminada.\n\nVocê agora possui a versão 1.2.1 do Lumitape.";

// What the terminal or the system tells an operator who interrupts the run.
constexpr const char* kInterruptedBeforeChanges = "Renovex interrompido. Nenhum arquivo foi alterado.";
constexpr const char* kInterruptedDuringUpdate =
    "Atualização interrompida. Execute o Renovex novamente para continuar de onde ela parou.";

// The progress window's caption (each part's label is with the part).
constexpr const char* kProgressCaption = "Atualizando o Lumitape";

// An earlier run found in the installation folder.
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
