#pragma once
#include "platform/platform.hpp"

namespace renovex {

enum class RunEnd {
    Quiet,      // nothing changed: version declined or no folder found
    Immediate,  // Cancel at the warning, Abort in the sequence's dialog
    Completed,  // the final message was shown
};

constexpr const char* kRunOnceWarning =
    "Este programa de atualização deve ser rodado uma ÚNICA VEZ.\n"
    "Caso ocorra alguma falha ou erro contate-nos:\n\n"
    "Norvel Sistemas - suporte@norvel.com.br\n"
    "Marcos Azevedo - (11) 3555-0142";
constexpr const char* kFinalMessage = "Atualização terminada.\n\nVocê agora possui a versão 1.2.1 do Lumitape.";

// The whole life of Renovex: every update step once, in a fixed order.
RunEnd runUpdateSequence(platform::Platform& platform);

}  // namespace renovex
