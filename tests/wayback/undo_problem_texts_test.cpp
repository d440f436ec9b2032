// The way back's problems and the plan that must wait, in the words the
// operator has always read: the refusal box's lines, and the error box's
// text with the read's own error number.
#include <gtest/gtest.h>

#include "wayback/undo_problem_texts.hpp"

// Named, not anonymous: the unity builds put several test files in one unit.
namespace undo_problem_texts_test {

using renovex::PlanRetry;
using renovex::UndoProblem;
using renovex::UndoProblemKind;

TEST(UndoProblemTexts, EachKindInTheRefusalsWords) {
    struct Case {
        UndoProblem problem;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{"DadosCli.ant", UndoProblemKind::Missing, {}}, "DadosCli.ant: não foi encontrado"},
        {{"Lumitape110.bin", UndoProblemKind::Damaged, {}},
         "Lumitape110.bin: está danificado (não confere com o registro)"},
        {{"Caixa.lpd", UndoProblemKind::Unreadable, "Erro de E/S do dispositivo"},
         "Caixa.lpd: não pôde ser lido (Erro de E/S do dispositivo)"},
        {{"Memos.lpd.depois", UndoProblemKind::KeptNameTaken, {}},
         "Memos.lpd.depois: já existe (guarde-o em outro lugar antes)"},
        {{"C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files\\Lúmitape",
          UndoProblemKind::ForeignVirtualStore, {}},
         "VirtualStore C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files\\Lúmitape: não é o da conta "
         "que usa o Lumitape neste computador (execute o Desfaz com ela)"},
        {{"DadosCli.lpd", UndoProblemKind::VirtualCopyUnreadable, "Permissão negada"},
         "DadosCli.lpd (VirtualStore): não pôde ser lido (Permissão negada)"},
        {{"DadosLoc.lpd", UndoProblemKind::LaterVirtualCopyNameTaken, {}},
         "DadosLoc.lpd (VirtualStore): gravado depois da atualização, e DadosLoc.lpd.depois já existe lá"},
        {{"DadosCli.lpd", UndoProblemKind::VirtualCopyNotAsRecorded, {}},
         "DadosCli.lpd (VirtualStore): não foi encontrado ou não confere com o registro"},
        {{"DadosCli.lpd.pasta-ant", UndoProblemKind::FolderCopyNotAsRecorded, {}},
         "DadosCli.lpd.pasta-ant: não foi encontrado ou não confere com o registro"},
    };
    for (const Case& c : cases) EXPECT_EQ(renovex::problemText(c.problem), c.text);
}

TEST(UndoProblemTexts, KeepThePlansOrder) {
    const std::vector<UndoProblem> problems = {{"Config.ant", UndoProblemKind::Missing, {}},
                                               {"Caixa.ant", UndoProblemKind::Damaged, {}}};
    EXPECT_EQ(renovex::problemTexts(problems),
              (std::vector<std::string>{"Config.ant: não foi encontrado",
                                        "Caixa.ant: está danificado (não confere com o registro)"}));
}

TEST(UndoProblemTexts, APlanThatMustWaitIsTheReadsFailure) {
    struct Case {
        PlanRetry retry;
        const char* description;
    };
    const std::vector<Case> cases = {
        {{PlanRetry::Reason::NameUnreadable, "Lumitape.exe", {platform::ErrorNumber::PermissionDenied, "Permissão negada"}},
         "Lumitape.exe: não pôde ser lido (Permissão negada)"},
        // Whether the name is free could not be told: the failure as the platform gave it.
        {{PlanRetry::Reason::KeptNameUnknown, "DadosCli.lpd.depois", {platform::ErrorNumber::DeviceUnavailable, "Dispositivo não disponível"}},
         "Dispositivo não disponível"},
    };
    for (const Case& c : cases) {
        const platform::Failure failure = renovex::retryFailure(c.retry);
        EXPECT_EQ(failure.number(), c.retry.failure.number);
        EXPECT_EQ(failure.description(), c.description);
    }
}

}  // namespace undo_problem_texts_test
