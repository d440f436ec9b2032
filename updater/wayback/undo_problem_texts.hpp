#pragma once
// The way back's plan in the operator's words: each problem as the refusal
// box lists it, and a plan that must wait as the failure the error box shows
// (Repetir plans again).
#include <string>
#include <vector>

#include "platform/failure.hpp"
#include "wayback/undo_plan.hpp"

namespace renovex {

// "DadosCli.ant: não foi encontrado"
std::string problemText(const UndoProblem& problem);
// In the plan's order.
std::vector<std::string> problemTexts(const std::vector<UndoProblem>& problems);

// "Lumitape.exe: não pôde ser lido (Permissão negada)", with the read's
// error number; whether a kept name is in use, as the platform failed.
platform::Failure retryFailure(const PlanRetry& retry);

}  // namespace renovex
