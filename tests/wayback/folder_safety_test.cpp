// What Renovex and Desfaz do with a folder that is not theirs alone: one
// held by another run, and one where a link stands under a name they touch.
// Either way the run ends before it changes anything and says why; nothing
// outside the folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "installation_states.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using renovex::RunEnd;
using renovex::RunEnd;
using testsupport::Bytes;
using testsupport::SequenceFixture;
using waybacktest::Installation;
using waybacktest::kEverything;
using waybacktest::MachineState;

const std::string kRenovexTitle = "Atualização do Lumitape";
const std::string kDesfazTitle = "Desfazer a atualização do Lumitape";

std::string heldElsewhereBox(const std::string& title) {
    return testsupport::boxLine(
        {"Outra execução do Renovex ou do Desfaz está trabalhando nesta pasta:\n" + SequenceFixture::kFolder +
             "\n\nEste programa não pode trabalhar nela ao mesmo tempo. Nenhum arquivo foi alterado. Espere a outra "
             "terminar e, se for preciso, execute este programa novamente.",
         title, Buttons::Ok, Icon::Exclamation, DefaultButton::First},
        Answer::Ok);
}

bool isLinksBox(const platform::MessageBox& box) {
    return box.text.starts_with("Na pasta abaixo há atalhos (links)");
}

std::string linksText(const std::vector<std::string>& names) {
    std::string text =
        "Na pasta abaixo há atalhos (links) ou outros itens que não são arquivos comuns com nomes de arquivos do "
        "Lumitape:\n" +
        SequenceFixture::kFolder + "\n\n";
    for (const std::string& name : names) text += "- " + name + "\n";
    return text +
           "\nO programa não grava nem lê através deles. Nenhum arquivo foi alterado. Remova-os da pasta (ou ponha "
           "no lugar os arquivos verdadeiros) e escolha Repetir; Cancelar encerra sem alterar nada.";
}

Bytes bytesAt(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A folder outside the installation, removed with what it holds.
class OutsideFolder {
public:
    OutsideFolder() {
        std::random_device entropy;
        do {
            path_ = fs::temp_directory_path() / ("links-outside-" + std::to_string(entropy()) + std::to_string(entropy()));
        } while (!fs::create_directory(path_));
    }
    ~OutsideFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Lets Renovex update the installation, for Desfaz to find it updated.
void updateFirst(Installation& installation) {
    if (installation.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
    installation.scripted.clearTranscript();
}

// --- one run at a time ----------------------------------------------------------------

enum class Program { Renovex, Desfaz };

struct HeldCase {
    const char* name;
    Program program;
};

class AFolderHeldByAnotherRun : public testing::TestWithParam<HeldCase> {};

// Held by another run (another process's lock, to the platform): the second
// run says so and changes nothing, not even its record; it never asks to
// go on with an "interrupted" update.
TEST_P(AFolderHeldByAnotherRun, IsLeftAsItIs) {
    const bool desfaz = GetParam().program == Program::Desfaz;
    Installation installation(kEverything);
    if (desfaz) updateFirst(installation);
    const auto other = installation.scripted.platform().files.holdFolder(SequenceFixture::kFolder);
    ASSERT_NE(other, nullptr);
    const MachineState before = installation.state(true);

    const int exitCode = desfaz ? renovex::exitCodeOf(installation.wayBack())
                                : renovex::exitCodeOf(installation.update());

    EXPECT_EQ(exitCode, 5);
    EXPECT_EQ(installation.state(true), before);
    std::vector<std::string> boxes = installation.scripted.transcriptOf("box");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), heldElsewhereBox(desfaz ? kDesfazTitle : kRenovexTitle));
    for (const std::string& box : boxes) EXPECT_EQ(box.find("interrompida"), std::string::npos) << box;
    EXPECT_TRUE(installation.scripted.transcriptOf("window").empty());
}

INSTANTIATE_TEST_SUITE_P(, AFolderHeldByAnotherRun,
                         testing::Values(HeldCase{"Renovex", Program::Renovex}, HeldCase{"Desfaz", Program::Desfaz}),
                         [](const testing::TestParamInfo<HeldCase>& c) { return std::string(c.param.name); });

// A second run started while the first is in the middle of its work (here:
// the first is asking about the shortcut, its conversions done, its record
// open): the second is turned away, the first ends as if alone.
TEST(OneRunAtATime, ASecondRunDuringTheUpdateIsTurnedAwayAndTheFirstCompletes) {
    for (const Program second : {Program::Renovex, Program::Desfaz}) {
        SCOPED_TRACE(second == Program::Desfaz ? "Desfaz" : "Renovex");
        Installation installation(kEverything);
        Installation alone(kEverything);
        ASSERT_EQ(alone.update(), RunEnd::Completed);

        int secondExit = -1;
        MachineState duringFirst;
        MachineState afterSecond;
        installation.scripted.answerWith([&](const platform::MessageBox& box) {
            if (secondExit < 0 && box.text.find("inicie sempre") != std::string::npos) {
                secondExit = 0;
                duringFirst = installation.state(true);
                secondExit = second == Program::Desfaz ? renovex::exitCodeOf(installation.wayBack())
                                                       : renovex::exitCodeOf(installation.update());
                afterSecond = installation.state(true);
            }
            return waybacktest::asAnOperatorWould(box);
        });

        EXPECT_EQ(installation.update(), RunEnd::Completed);
        EXPECT_EQ(secondExit, 5);
        EXPECT_EQ(afterSecond, duringFirst);
        EXPECT_EQ(waybacktest::differences(installation.state().files, alone.state().files), "");
    }
}

// --- links under the names a run touches ------------------------------------------

enum class Link { Symbolic, Hard };

struct LinkCase {
    const char* name;  // planted in the folder, leading to a file outside
    Link link = Link::Symbolic;
};

class APlantedLink : public testing::TestWithParam<LinkCase> {
protected:
    OutsideFolder outside;
    const fs::path target = outside.path() / "alheio.dat";
    const Bytes targetBytes = testsupport::bytesOf("arquivo de fora da pasta");

    void SetUp() override {
        std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(targetBytes.data()),
                                                      static_cast<std::streamsize>(targetBytes.size()));
    }
    fs::path at(const Installation& installation) const {
        return installation.scripted.hostPath(installation.fixture.path(GetParam().name));
    }
    // False where this system makes no link the platform sees as one (a
    // Windows without the right, a Wine that shows links as plain files, a
    // temporary folder on another disk than the folder's).
    bool plant(Installation& installation) const {
        const fs::path name = at(installation);
        fs::remove(name);
        std::error_code refused;
        if (GetParam().link == Link::Symbolic) fs::create_symlink(target, name, refused);
        else fs::create_hard_link(target, name, refused);
        if (refused) return false;
        const std::uint32_t seen = installation.scripted.platform().files.attributes(installation.fixture.path(GetParam().name));
        return (seen & (GetParam().link == Link::Symbolic ? platform::kAttrReparsePoint : platform::kAttrOtherNames)) != 0;
    }
    bool stillPlanted(const Installation& installation) const {
        if (GetParam().link == Link::Symbolic) return fs::is_symlink(at(installation));
        return fs::exists(at(installation)) && fs::equivalent(at(installation), target);
    }
};

// Renovex on a folder never updated: the box names the link; Cancelar ends
// with nothing changed, inside the folder or out.
TEST_P(APlantedLink, StopsRenovexBeforeAnyChange) {
    Installation installation(kEverything);
    if (!plant(installation)) GTEST_SKIP() << "no link can be made here";
    const MachineState before = installation.state(true);
    installation.scripted.answerWith([](const platform::MessageBox& box) {
        return isLinksBox(box) ? Answer::Cancel : waybacktest::asAnOperatorWould(box);
    });

    const RunEnd end = installation.update();

    EXPECT_EQ(end, RunEnd::NothingDone);
    EXPECT_EQ(bytesAt(target), targetBytes);
    EXPECT_TRUE(stillPlanted(installation));
    EXPECT_EQ(installation.state(true), before);
    EXPECT_EQ(installation.scripted.transcriptOf("box").back(),
              testsupport::boxLine({linksText({GetParam().name}), kRenovexTitle, Buttons::RetryCancel, Icon::Stop,
                                    DefaultButton::First},
                                   Answer::Cancel));
}

// Desfaz on an updated folder: the same refusal, every file of the update
// and every backup kept as it was.
TEST_P(APlantedLink, StopsDesfazBeforeAnyChange) {
    Installation installation(kEverything);
    updateFirst(installation);
    if (!plant(installation)) GTEST_SKIP() << "no link can be made here";
    const MachineState before = installation.state(true);
    installation.scripted.answerWith([](const platform::MessageBox& box) {
        return isLinksBox(box) ? Answer::Cancel : waybacktest::asAnOperatorWould(box);
    });

    EXPECT_EQ(installation.wayBack(), RunEnd::NothingDone);
    EXPECT_EQ(bytesAt(target), targetBytes);
    EXPECT_TRUE(stillPlanted(installation));
    EXPECT_EQ(installation.state(true), before);
    EXPECT_EQ(installation.scripted.transcriptOf("box").back(),
              testsupport::boxLine({linksText({GetParam().name}), kDesfazTitle, Buttons::RetryCancel, Icon::Stop,
                                    DefaultButton::First},
                                   Answer::Cancel));
}

INSTANTIATE_TEST_SUITE_P(
    , APlantedLink,
    testing::Values(LinkCase{"DadosCli.x"}, LinkCase{"Lumitape.x"}, LinkCase{"Caixa.x"}, LinkCase{"Memos.lpd"},
                    LinkCase{"RegMemos.lpd"}, LinkCase{"DadosPrd.lpd"}, LinkCase{"FitasDev.lpd"},
                    LinkCase{"DadosCli.ant"}, LinkCase{"Caixa.ant"}, LinkCase{"Lumitape.ant"},
                    LinkCase{"Renovex.log"}, LinkCase{"Renovex.desfeito.log"}, LinkCase{"Lumitape110.bin"},
                    LinkCase{"Lumitape.ex_"}, LinkCase{"DadosMid.ant"}, LinkCase{"Config.ant"},
                    LinkCase{"Config.ini"}, LinkCase{"DadosMid.lpd"}, LinkCase{"DadosLoc.lpd"},
                    LinkCase{"Lumitape.ini"},
                    // Another name of the same file (a hard link), which may
                    // lie outside the folder: refused as a link is.
                    LinkCase{"DadosLoc.lpd", Link::Hard}, LinkCase{"Lumitape.ini", Link::Hard},
                    LinkCase{"DadosCli.ant", Link::Hard}, LinkCase{"Memos.lpd", Link::Hard},
                    LinkCase{"Renovex.log", Link::Hard}, LinkCase{"Lumitape110.bin", Link::Hard},
                    LinkCase{"Lumitape.ex_", Link::Hard}, LinkCase{"Config.ini", Link::Hard},
                    LinkCase{"DadosMid.lpd", Link::Hard}),
    [](const testing::TestParamInfo<LinkCase>& c) {
        std::string name = std::string(c.param.name) + (c.param.link == Link::Hard ? "_hard" : "");
        for (char& ch : name) {
            if (ch == '.') ch = '_';
        }
        return name;
    });

// Repetir once the link is gone: the update runs as if it had never been.
TEST(PlantedLinks, RepetirAfterTheLinkIsRemovedUpdatesAsUsual) {
    OutsideFolder outside;
    Installation installation(kEverything);
    Installation alone(kEverything);
    ASSERT_EQ(alone.update(), RunEnd::Completed);
    const fs::path link = installation.scripted.hostPath(installation.fixture.path("Memos.lpd"));
    std::error_code refused;
    fs::create_symlink(outside.path() / "alheio.dat", link, refused);
    if (refused || (installation.scripted.platform().files.attributes(installation.fixture.path("Memos.lpd")) &
                    platform::kAttrReparsePoint) == 0) {
        GTEST_SKIP() << "no link can be made here";
    }
    int linkBoxes = 0;
    installation.scripted.answerWith([&](const platform::MessageBox& box) {
        if (!isLinksBox(box)) return waybacktest::asAnOperatorWould(box);
        ++linkBoxes;
        fs::remove(link);
        return Answer::Retry;
    });

    EXPECT_EQ(installation.update(), RunEnd::Completed);
    EXPECT_EQ(linkBoxes, 1);
    EXPECT_EQ(waybacktest::differences(installation.state().files, alone.state().files), "");
    EXPECT_FALSE(fs::exists(outside.path() / "alheio.dat"));
}

}  // namespace
