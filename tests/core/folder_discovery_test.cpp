/*
 * Checks how procuraPasta finds the installation: it tries two default folders in order, then
 * opens the folder browser until the choice holds DadosCli.lpd. Each test lays out a scripted
 * disk, queues the browser choices and box answers, and runs the search once per platform. The
 * transcripts then show what the operator saw.
 */
#include <gtest/gtest.h>

#include "driver/folder_discovery.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using testsupport::boxLine;
using testsupport::folderLine;
using testsupport::ScriptedPlatform;

// The two defaults differ only in the accent, and this one is tried first. The last test relies on
// that difference to make the check fail for one of them alone.
const std::string kDefault1 = "C:\\Arquivos de Programas\\Lúmitape";
const std::string kDefault2 = "C:\\Arquivos de Programas\\Lumitape";
const std::string kTitle = "Selecione a pasta onde está instalado o Lumitape no seu computador :";
const std::string kInvalid =
    boxLine({"Pasta inválida!", "Erro", Buttons::Ok, Icon::Exclamation, DefaultButton::First}, Answer::Ok);

// The client file's presence is what marks a folder as an installation; its contents play no part
// in the search.
void installAt(ScriptedPlatform& scripted, const std::string& folder) {
    scripted.writeFile(folder + "\\DadosCli.lpd", {1, 2, 3});
}

std::string browsed(const std::optional<std::string>& chosen) { return folderLine(kTitle, chosen); }

TEST(FolderDiscovery, DefaultFoldersAreTriedInOrderWithoutBrowser) {
    ScriptedPlatform both;
    installAt(both, kDefault1);
    installAt(both, kDefault2);
    EXPECT_EQ(renovex::procuraPasta(both.platform()), kDefault1);

    ScriptedPlatform second;
    installAt(second, kDefault2);
    EXPECT_EQ(renovex::procuraPasta(second.platform()), kDefault2);

    for (auto* scripted : {&both, &second}) EXPECT_TRUE(scripted->transcriptOf("folder").empty());
}

TEST(FolderDiscovery, BrowsesUntilTheChosenFolderHoldsTheClientFile) {
    ScriptedPlatform scripted;
    scripted.makeFolder("C:\\Vazia");
    // Some other file in the folder does not make it an installation. The browser opens again
    // without a box, since the folder itself is valid.
    scripted.writeFile("C:\\Vazia\\outro.txt", {1});
    installAt(scripted, "C:\\Loja");
    scripted.chooseFolder("C:\\Vazia");
    // Chosen with a trailing backslash, which the result no longer has.
    scripted.chooseFolder("C:\\Loja\\");
    EXPECT_EQ(renovex::procuraPasta(scripted.platform()), "C:\\Loja");
    EXPECT_EQ(scripted.transcriptOf("folder"),
              (std::vector<std::string>{browsed("C:\\Vazia"), browsed("C:\\Loja\\")}));
    EXPECT_TRUE(scripted.transcriptOf("box").empty());
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST(FolderDiscovery, InvalidChoicesAreReportedAndTheBrowserOpensAgain) {
    ScriptedPlatform scripted;
    installAt(scripted, "C:\\Loja");
    scripted.writeFile("C:\\arquivo.txt", {1});
    // A missing folder and a path that is a file get the same box. A failure of the browser itself
    // shows that failure's own text, and the search goes on after it too.
    scripted.chooseFolder("C:\\NaoExiste");
    scripted.answer(Answer::Ok);
    scripted.chooseFolder("C:\\arquivo.txt");
    scripted.answer(Answer::Ok);
    scripted.chooseFolderFails(platform::Failure(platform::ErrorNumber::InvalidCall));
    scripted.answer(Answer::Ok);
    scripted.chooseFolder("C:\\Loja");
    EXPECT_EQ(renovex::procuraPasta(scripted.platform()), "C:\\Loja");
    EXPECT_EQ(scripted.transcriptOf("box"),
              (std::vector<std::string>{kInvalid, kInvalid,
                                        boxLine({"Chamada de procedimento ou argumento inválido", "Erro", Buttons::Ok,
                                                 Icon::Exclamation, DefaultButton::First},
                                                Answer::Ok)}));
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST(FolderDiscovery, CancelTestsTheDriveRootAndNeverEndsTheSearchByItself) {
    ScriptedPlatform scripted;
    installAt(scripted, "C:\\Loja");
    // Cancel gives an empty folder, so the file looked for is "\DadosCli.lpd". It is absent here,
    // and the browser opens again.
    scripted.chooseFolder(std::nullopt);
    scripted.chooseFolder("C:\\Loja");
    EXPECT_EQ(renovex::procuraPasta(scripted.platform()), "C:\\Loja");

    // With a client file in the drive's root, Cancel ends with no folder.
    ScriptedPlatform rooted;
    rooted.writeFile("\\DadosCli.lpd", {1});
    rooted.chooseFolder(std::nullopt);
    // The same empty result as after Abort, so a caller cannot tell the two apart.
    EXPECT_EQ(renovex::procuraPasta(rooted.platform()), "");
}

TEST(FolderDiscovery, ChosenDriveRootLosesItsBackslash) {
    ScriptedPlatform scripted;
    scripted.writeFile("C:\\DadosCli.lpd", {1});
    scripted.chooseFolder("C:\\");
    // Without its backslash the root joins like any other folder: "C:", one backslash and the name
    // give "C:\DadosCli.lpd".
    EXPECT_EQ(renovex::procuraPasta(scripted.platform()), "C:");
}

TEST(FolderDiscovery, FailedClientFileTestFollowsTheOperatorsAnswer) {
    const platform::Failure denied(platform::ErrorNumber::PermissionDenied);
    // The default button, the second of the three, is Retry. The line also records the answer, so
    // it matches only the case answered with Ignore.
    const std::string errorBox =
        boxLine({"Permissão negada", "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second},
                Answer::Ignore);

    ScriptedPlatform ignored;  // Ignore takes the candidate as found
    ignored.failOn("list", "Lúmitape", 1, false, denied);
    ignored.answer(Answer::Ignore);
    // Nothing is installed on this disk: after Ignore the folder is returned although the client
    // file was never seen.
    EXPECT_EQ(renovex::procuraPasta(ignored.platform()), kDefault1);
    EXPECT_EQ(ignored.transcriptOf("box"), (std::vector<std::string>{errorBox}));

    ScriptedPlatform retried;
    installAt(retried, kDefault1);
    retried.failOn("list", "Lúmitape", 1, false, denied);
    retried.answer(Answer::Retry);
    EXPECT_EQ(renovex::procuraPasta(retried.platform()), kDefault1);

    ScriptedPlatform aborted;
    // The first default is simply absent, so the search reaches the second, where the check fails.
    // Abort then ends the search without opening the browser.
    aborted.failOn("list", "Lumitape\\DadosCli", 1, false, denied);
    aborted.answer(Answer::Abort);
    EXPECT_EQ(renovex::procuraPasta(aborted.platform()), "");
    EXPECT_TRUE(aborted.transcriptOf("folder").empty());
}

}  // namespace
