#pragma once
#include "platform/platform.hpp"

namespace renovex {

enum class RunEnd {
    Completed,       // every part done: the final message was shown
    AlreadyUpdated,  // the record shows a completed update: nothing changed
    Incomplete,      // the update ended with parts missing or errors ignored
    Stopped,         // Abort in the sequence's own error dialog
    NothingDone,     // the operator chose not to go on, or no folder: nothing changed
    HeldElsewhere,   // another run works on the folder: nothing changed
};

// The program's exit code for each end (the README lists them).
int exitCodeOf(RunEnd end);

constexpr const char* kRunOnceWarning =
    "Este programa de atualização deve ser rodado uma ÚNICA VEZ.\n"
    "Caso ocorra alguma falha ou erro contate-nos:\n\n"
    "Norvel Sistemas - suporte@norvel.com.br\n"
    "Marcos Azevedo - (11) 3555-0142";
constexpr const char* kFinalMessage = "Atualização terminada.\n\nVocê agora possui a versão 1.2.1 do Lumitape.";

// The whole life of Renovex: every update step once, in a fixed order.
RunEnd runUpdateSequence(platform::Platform& platform);

}  // namespace renovex
