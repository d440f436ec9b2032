#include "wayback/undo_problem_texts.hpp"

namespace renovex {

namespace {

std::string unreadableText(const std::string& name, const std::string& failure) {
    return name + ": não pôde ser lido (" + failure + ")";
}

}  // namespace

std::string problemText(const UndoProblem& problem) {
    switch (problem.kind) {
    case UndoProblemKind::Missing: return problem.name + ": não foi encontrado";
    case UndoProblemKind::Damaged: return problem.name + ": está danificado (não confere com o registro)";
    case UndoProblemKind::Unreadable: return unreadableText(problem.name, problem.failure);
    case UndoProblemKind::KeptNameTaken: return problem.name + ": já existe (guarde-o em outro lugar antes)";
    }
    return problem.name;
}

std::vector<std::string> problemTexts(const std::vector<UndoProblem>& problems) {
    std::vector<std::string> texts;
    texts.reserve(problems.size());
    for (const UndoProblem& problem : problems) texts.push_back(problemText(problem));
    return texts;
}

platform::Failure retryFailure(const PlanRetry& retry) {
    switch (retry.reason) {
    case PlanRetry::Reason::NameUnreadable:
        return platform::Failure(retry.failure.number, unreadableText(retry.name, retry.failure.description));
    case PlanRetry::Reason::KeptNameUnknown: break;
    }
    return platform::Failure(retry.failure.number, retry.failure.description);
}

}  // namespace renovex
