/*
 * Words the planner's findings in Portuguese for the operator. A problem becomes one line through
 * problemText, which problemTexts applies to a whole list, while retryFailure builds a failure
 * that keeps the platform's error number. Both ways share unreadableText, so an unreadable file
 * reads the same whether it refuses the plan or only delays it.
 */
#include "wayback/undo_problem_texts.hpp"

#include "common/update_files.hpp"

namespace renovex {

namespace {

std::string unreadableText(const std::string& name, const std::string& failure) {
    return name + ": não pôde ser lido (" + failure + ")";
}

}  // namespace

// The switch has no default, so a compiler that checks enums can point out a kind without a text;
// the bare name after it answers for a value outside the enum.
std::string problemText(const UndoProblem& problem) {
    switch (problem.kind) {
    case UndoProblemKind::Missing: return problem.name + ": não foi encontrado";
    case UndoProblemKind::Damaged: return problem.name + ": está danificado (não confere com o registro)";
    case UndoProblemKind::Unreadable: return unreadableText(problem.name, problem.failure);
    case UndoProblemKind::KeptNameTaken: return problem.name + ": já existe (guarde-o em outro lugar antes)";
    case UndoProblemKind::ForeignVirtualStore:
        return "VirtualStore " + problem.name + ": não é o da conta que usa o Lumitape neste computador (execute o "
                                                "Desfaz com ela)";
    case UndoProblemKind::VirtualCopyUnreadable: return unreadableText(problem.name + " (VirtualStore)", problem.failure);
    case UndoProblemKind::LaterVirtualCopyNameTaken:
        // Here the problem carries the file's own name, so the kept name is worked out:
        // DadosCli.lpd gives DadosCli.lpd.depois. KeptNameTaken already carries the kept name.
        return problem.name + " (VirtualStore): gravado depois da atualização, e " + keptName(problem.name) +
               " já existe lá";
    case UndoProblemKind::VirtualCopyNotAsRecorded:
        return problem.name + " (VirtualStore): não foi encontrado ou não confere com o registro";
    case UndoProblemKind::FolderCopyNotAsRecorded:
        return problem.name + ": não foi encontrado ou não confere com o registro";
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
    // The file itself was not what failed to be read, so the platform's description goes out
    // alone, without the name.
    case PlanRetry::Reason::KeptNameUnknown: break;
    }
    return platform::Failure(retry.failure.number, retry.failure.description);
}

}  // namespace renovex
