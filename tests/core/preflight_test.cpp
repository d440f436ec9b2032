// The checks before the first change: a drive without room for the update,
// or a file of it held open by another program, is put to the operator
// before anything changes; Cancelar leaves every file as it was, and
// Repetir, once the cause is gone, ends as an uninterrupted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <tuple>
#include <variant>

#include "record/run_record.hpp"
#include "conversion/conversion_driver.hpp"
#include "driver/preflight.hpp"
#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "sequence_fixture.hpp"
#include "support/failure_script.hpp"

namespace {

namespace record = renovex::record;
using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using renovex::RunEnd;
using testsupport::Bytes;
using testsupport::SequenceFixture;

using FolderBytes = std::map<std::string, Bytes>;

constexpr std::int64_t kMiB = 1024 * 1024;
const renovex::InstallationFolder kInstallation{SequenceFixture::kFolder};

const std::vector<sample::SampleFile>& installation() {
    static const auto files = sample::makeInstallation(20261213, 12);
    return files;
}

// Every file of the folder; the run record only when asked.
FolderBytes filesIn(const std::filesystem::path& folder, bool withRecord = false) {
    FolderBytes files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "Renovex.log" && !withRecord) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The operator's texts written out here, not taken from the program.
std::string megabytes(std::int64_t tenths) { return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB"; }

std::string spaceBox(std::int64_t needed, std::int64_t free, Answer answer) {
    const std::int64_t neededTenths = (needed * 10 + kMiB - 1) / kMiB;
    const std::int64_t freeTenths = free * 10 / kMiB;
    return testsupport::boxLine(
        {"Não há espaço suficiente no disco para atualizar o Lumitape desta pasta:\n" + SequenceFixture::kFolder +
             "\n\nEspaço necessário: " + megabytes(neededTenths) + "\nEspaço livre: " + megabytes(freeTenths) +
             "\n\nNenhum arquivo foi alterado. Libere espaço neste disco (apague arquivos que não usa mais, "
             "esvazie a Lixeira) e escolha Repetir. Cancelar encerra sem alterar nada.",
         "Atualização do Lumitape", Buttons::RetryCancel, Icon::Exclamation, DefaultButton::First},
        answer);
}

std::string inUseBox(const std::vector<std::string>& names, Answer answer) {
    std::string text = names.size() == 1 ? "O arquivo abaixo está aberto em outro programa:\n\n"
                                         : "Os arquivos abaixo estão abertos em outro programa:\n\n";
    for (const std::string& name : names) text += name + "\n";
    text += "\nFeche o Lumitape (e qualquer outro programa que esteja usando " +
            std::string(names.size() == 1 ? "este arquivo" : "estes arquivos") +
            ") e escolha Repetir. Nenhum arquivo foi alterado; Cancelar encerra sem alterar nada.";
    return testsupport::boxLine(
        {text, "Atualização do Lumitape", Buttons::RetryCancel, Icon::Exclamation, DefaultButton::First}, answer);
}

const std::string kWarningText =
    "Este programa de atualização deve ser rodado uma ÚNICA VEZ.\n"
    "Caso ocorra alguma falha ou erro contate-nos:\n\n"
    "Norvel Sistemas - suporte@norvel.com.br\n"
    "Marcos Azevedo - (11) 3555-0142";

// An operator who answers the usual boxes as a completed update needs; a
// check's box is left to the test.
Answer usualAnswer(const platform::MessageBox& box) {
    if (box.text.find("inicie sempre") != std::string::npos) return Answer::Yes;
    if (box.text.find("A atualização anterior") != std::string::npos) return Answer::Yes;
    if (box.text.find("ÚNICA VEZ") != std::string::npos || box.text.find("terminada") != std::string::npos) {
        return Answer::Ok;
    }
    throw std::runtime_error("unexpected box: " + box.text);
}

bool isSpaceBox(const platform::MessageBox& box) { return box.text.find("espaço suficiente") != std::string::npos; }
bool isInUseBox(const platform::MessageBox& box) { return box.text.find("aberto") != std::string::npos; }

struct UpdateRun {
    SequenceFixture fixture;
    UpdateRun() {
        sample::writeInstallation(fixture.scripted.hostPath(SequenceFixture::kFolder), installation(), true);
    }
    RunEnd update() { return renovex::runUpdateSequence(fixture.scripted.platform()); }
    FolderBytes files(bool withRecord = false) const {
        return filesIn(fixture.scripted.hostPath(SequenceFixture::kFolder), withRecord);
    }
    std::vector<record::Event> events() const {
        if (!fixture.scripted.exists(fixture.path("Renovex.log"))) return {};
        const Bytes bytes = fixture.file("Renovex.log");
        return record::parseRecord(std::string(bytes.begin(), bytes.end())).events;
    }
    template <class Event>
    std::vector<Event> eventsOf() const {
        std::vector<Event> found;
        for (const record::Event& event : events()) {
            if (const Event* e = std::get_if<Event>(&event)) found.push_back(*e);
        }
        return found;
    }
    // The record without the checks' lines.
    std::vector<record::Event> changes() const {
        std::vector<record::Event> kept;
        for (const record::Event& event : events()) {
            if (!std::holds_alternative<record::Espaco>(event) && !std::holds_alternative<record::EmUso>(event)) {
                kept.push_back(event);
            }
        }
        return kept;
    }
};

// A run with room and nothing in use: what every check must end as.
const UpdateRun& uninterrupted() {
    static const std::unique_ptr<UpdateRun> run = [] {
        auto made = std::make_unique<UpdateRun>();
        made->fixture.scripted.answerWith(usualAnswer);
        if (made->update() != RunEnd::Completed) throw std::runtime_error("the reference run did not complete");
        return made;
    }();
    return *run;
}

TEST(Preflight, ShortSpaceRefusesWithTheBoxAndChangesNothing) {
    UpdateRun run;
    const FolderBytes before = run.files(true);
    const std::int64_t free = 3 * kMiB / 2;
    run.fixture.scripted.setFreeSpace(free);
    run.fixture.scripted.answer(Answer::Ok);      // the run-once warning
    run.fixture.scripted.answer(Answer::Cancel);  // the space box

    const RunEnd end = run.update();

    EXPECT_EQ(end, RunEnd::NothingDone);
    EXPECT_EQ(renovex::exitCodeOf(end), 3);
    const auto checks = run.eventsOf<record::Espaco>();
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_TRUE(checks[0].needed.has_value());
    EXPECT_EQ(checks[0].free, free);
    EXPECT_GT(*checks[0].needed, free);
    EXPECT_EQ(run.fixture.scripted.transcriptOf("box"),
              (std::vector<std::string>{
                  testsupport::boxLine({kWarningText, "Atualização do Lumitape", Buttons::OkCancel, Icon::Exclamation,
                                        DefaultButton::First},
                                       Answer::Ok),
                  spaceBox(*checks[0].needed, free, Answer::Cancel)}));
    // Every store file as it was; the record holds the check and no run.
    FolderBytes after = run.files(true);
    EXPECT_EQ(run.events().size(), 1u);
    after.erase("Renovex.log");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(run.fixture.scripted.transcriptOf("window").empty());
    EXPECT_TRUE(run.fixture.scripted.transcriptOf("process").empty());
    EXPECT_FALSE(renovex::foldEvents(run.events()).present);
    EXPECT_TRUE(run.fixture.scripted.allAnswersUsed());
}

TEST(Preflight, RepetirAfterSpaceIsFreedEndsAsAnUninterruptedRun) {
    UpdateRun run;
    run.fixture.scripted.setFreeSpace(kMiB);
    int spaceBoxes = 0;
    run.fixture.scripted.answerWith([&](const platform::MessageBox& box) {
        if (!isSpaceBox(box)) return usualAnswer(box);
        // The first Repetir finds the disk still full; the operator then frees space.
        if (++spaceBoxes == 2) run.fixture.scripted.setFreeSpace(testsupport::kPlentyOfSpace);
        return Answer::Retry;
    });

    EXPECT_EQ(run.update(), RunEnd::Completed);

    EXPECT_EQ(spaceBoxes, 2);
    EXPECT_EQ(run.eventsOf<record::Espaco>().size(), 3u);
    EXPECT_EQ(run.files(), uninterrupted().files());
    EXPECT_EQ(run.changes(), uninterrupted().changes());
    std::vector<std::string> boxes = run.fixture.scripted.transcriptOf("box");
    std::erase_if(boxes, [](const std::string& line) { return line.find("espaço suficiente") != std::string::npos; });
    EXPECT_EQ(boxes, uninterrupted().fixture.scripted.transcriptOf("box"));
}

TEST(Preflight, AnInstallationWithRoomAndNothingInUseRecordsTheCheckOnly) {
    const UpdateRun& run = uninterrupted();
    const auto checks = run.eventsOf<record::Espaco>();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].free, testsupport::kPlentyOfSpace);
    EXPECT_TRUE(run.eventsOf<record::EmUso>().empty());
    // The check comes before the run's first line, so nothing of a run precedes it.
    ASSERT_FALSE(run.events().empty());
    EXPECT_TRUE(std::holds_alternative<record::Espaco>(run.events().front()));
}

struct HeldCase {
    const char* name;
    std::vector<std::string> held;
    // Held files the installation lacks are made first: an older update's backups.
    bool olderBackups = false;
};

class FilesHeldOpen : public testing::TestWithParam<HeldCase> {
protected:
    void hold(UpdateRun& run, bool held = true) {
        for (const std::string& name : GetParam().held) {
            if (!run.fixture.scripted.exists(run.fixture.path(name))) {
                run.fixture.scripted.writeFile(run.fixture.path(name), testsupport::bytesOf("copia de 1.0"));
            }
            run.fixture.scripted.holdOpenElsewhere(run.fixture.path(name), held);
        }
    }
};

TEST_P(FilesHeldOpen, CancelarChangesNothing) {
    UpdateRun run;
    hold(run);
    const FolderBytes before = run.files();
    run.fixture.scripted.answer(Answer::Ok);
    run.fixture.scripted.answer(Answer::Cancel);

    EXPECT_EQ(run.update(), RunEnd::NothingDone);

    EXPECT_EQ(run.fixture.scripted.transcriptOf("box").back(), inUseBox(GetParam().held, Answer::Cancel));
    EXPECT_EQ(run.files(), before);
    std::vector<std::string> recorded;
    for (const record::EmUso& e : run.eventsOf<record::EmUso>()) recorded.push_back(e.name);
    EXPECT_EQ(recorded, GetParam().held);
    EXPECT_FALSE(renovex::foldEvents(run.events()).present);
    EXPECT_TRUE(run.fixture.scripted.allAnswersUsed());
}

TEST_P(FilesHeldOpen, RepetirOnceClosedEndsAsAnUninterruptedRun) {
    UpdateRun run;
    hold(run);
    const FolderBytes before = run.files();
    int inUseBoxes = 0;
    run.fixture.scripted.answerWith([&](const platform::MessageBox& box) {
        if (!isInUseBox(box)) return usualAnswer(box);
        ++inUseBoxes;
        // Nothing has changed while the box is up; the operator closes the program.
        EXPECT_EQ(run.files(), before);
        hold(run, false);
        return Answer::Retry;
    });

    EXPECT_EQ(run.update(), RunEnd::Completed);

    EXPECT_EQ(inUseBoxes, 1);
    EXPECT_EQ(run.files(), uninterrupted().files());
    // Older backups are deleted on the way, and recorded so.
    if (!GetParam().olderBackups) {
        EXPECT_EQ(run.changes(), uninterrupted().changes());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Held, FilesHeldOpen,
    testing::Values(HeldCase{"DataFile", {"DadosCli.lpd"}, false},
                    HeldCase{"CashAndProgram", {"Caixa.lpd", "Lumitape.exe"}, false},
                    HeldCase{"OlderBackups", {"DadosCli.ant", "Lumitape110.bin"}, true}),
    [](const testing::TestParamInfo<HeldCase>& held) { return std::string(held.param.name); });

TEST(Preflight, AFileNotInTheFolderIsNeverInUse) {
    UpdateRun run;
    // Held elsewhere, but not there: nothing of the update can collide with it.
    run.fixture.scripted.holdOpenElsewhere(run.fixture.path("DadosPrd.lpd"));
    run.fixture.scripted.answerWith(usualAnswer);
    EXPECT_EQ(run.update(), RunEnd::Completed);
    EXPECT_TRUE(run.eventsOf<record::EmUso>().empty());
}

bool isUncheckedBox(const platform::MessageBox& box) {
    return box.text.starts_with("Não foi possível verificar se estes arquivos estão abertos em outro programa:");
}

// A check that cannot be made is recorded as such and keeps the update as
// it always was: the operator meets the disk's own errors, if any. A file
// whose use cannot be told is put to the operator first: Ignorar goes on.
TEST(Preflight, AQueryThatFailsLetsTheUpdateGoOn) {
    struct Case {
        const char* operation;
        bool freeKnown;
    };
    for (const Case c : {Case{"freeSpace", false}, Case{"inUse", true}}) {
        SCOPED_TRACE(c.operation);
        UpdateRun run;
        // Each would stop the update if its query answered.
        if (c.freeKnown) run.fixture.scripted.holdOpenElsewhere(run.fixture.path("DadosCli.lpd"));
        else run.fixture.scripted.setFreeSpace(0);
        run.fixture.scripted.failOn(c.operation, "", 1, true, Failure(ErrorNumber::DeviceUnavailable));
        int uncheckedBoxes = 0;
        run.fixture.scripted.answerWith([&](const platform::MessageBox& box) {
            if (!isUncheckedBox(box)) return usualAnswer(box);
            ++uncheckedBoxes;
            EXPECT_EQ(box.buttons, Buttons::AbortRetryIgnore);
            EXPECT_NE(box.text.find("\nDadosCli.lpd\n"), std::string::npos);
            return Answer::Ignore;
        });

        EXPECT_EQ(run.update(), RunEnd::Completed);
        const auto checks = run.eventsOf<record::Espaco>();
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0].free.has_value(), c.freeKnown);
        const auto unknown = run.eventsOf<record::EmUso>();
        EXPECT_EQ(uncheckedBoxes, c.freeKnown ? 1 : 0);
        if (c.freeKnown) {
            // Every file still to touch, each as not known, none as held.
            EXPECT_EQ(unknown.size(), renovex::filesStillToTouch(renovex::RecordedUpdate{}).size());
            EXPECT_TRUE(std::all_of(unknown.begin(), unknown.end(), [](const record::EmUso& e) { return e.unknown; }));
        } else {
            EXPECT_TRUE(unknown.empty());
        }
        EXPECT_EQ(run.files(), uninterrupted().files());
    }
}

// Anular at that box ends the run before anything changed; Repetir asks
// again, and a check that answers then lets the run go on unasked.
TEST(Preflight, AnUncheckedFileEndsOrIsCheckedAgainAsTheOperatorChooses) {
    for (const Answer answer : {Answer::Abort, Answer::Retry}) {
        SCOPED_TRACE(answer == Answer::Abort ? "Anular" : "Repetir");
        UpdateRun run;
        const FolderBytes before = run.files();
        run.fixture.scripted.failOn("inUse", "Caixa.lpd", 1, false, Failure(ErrorNumber::DeviceUnavailable));
        int uncheckedBoxes = 0;
        run.fixture.scripted.answerWith([&](const platform::MessageBox& box) {
            if (!isUncheckedBox(box)) return usualAnswer(box);
            ++uncheckedBoxes;
            EXPECT_NE(box.text.find("\n\nCaixa.lpd\n\n"), std::string::npos) << box.text;
            return answer;
        });

        const RunEnd end = run.update();

        EXPECT_EQ(uncheckedBoxes, 1);
        const auto unknown = run.eventsOf<record::EmUso>();
        ASSERT_EQ(unknown.size(), 1u);
        EXPECT_EQ(unknown[0], (record::EmUso{"Caixa.lpd", true}));
        if (answer == Answer::Abort) {
            EXPECT_EQ(end, RunEnd::NothingDone);
            EXPECT_EQ(run.files(), before);
            EXPECT_FALSE(renovex::foldEvents(run.events()).present);
        } else {
            EXPECT_EQ(end, RunEnd::Completed);
            EXPECT_EQ(run.files(), uninterrupted().files());
        }
    }
}

// A resumed run needs room only for what is left, and minds only the files
// it has still to touch.
TEST(Preflight, AResumedRunChecksOnlyWhatIsLeft) {
    UpdateRun run;
    run.fixture.scripted.answerWith(usualAnswer);
    // Cut as the third conversion opens its file: the first two are done.
    run.fixture.scripted.crashOn("openRecordFile", "DadosDep", 1);
    ASSERT_THROW(run.update(), testsupport::SimulatedCrash);
    const renovex::RecordedUpdate cut = renovex::foldEvents(run.events());
    ASSERT_TRUE(cut.done(renovex::kClientsFile));
    ASSERT_FALSE(cut.done(renovex::kDependantsFile));
    const std::int64_t firstNeed = *run.eventsOf<record::Espaco>().front().needed;

    // DadosCli.lpd is converted: the store's program may have it open now.
    run.fixture.scripted.holdOpenElsewhere(run.fixture.path("DadosCli.lpd"));
    run.fixture.scripted.holdOpenElsewhere(run.fixture.path("DadosCli.ant"));
    EXPECT_EQ(run.update(), RunEnd::Completed);

    const auto checks = run.eventsOf<record::Espaco>();
    ASSERT_EQ(checks.size(), 2u);
    // Less by at least the converted clients' file and their memos.
    const std::int64_t clients = static_cast<std::int64_t>(run.fixture.file("DadosCli.lpd").size());
    EXPECT_LE(*checks[1].needed, firstNeed - clients);
    EXPECT_TRUE(run.eventsOf<record::EmUso>().empty());
    EXPECT_EQ(run.files(), uninterrupted().files());
}

TEST(Preflight, NothingLeftNeedsOnlyTheRecordAndTheMargin) {
    UpdateRun run;
    renovex::RecordedUpdate done;
    for (const renovex::PartKey& part : renovex::updateParts(false)) done.partsDone.insert(part.name());
    const std::int64_t need = renovex::spaceNeeded(run.fixture.scripted.platform(), kInstallation, done);
    EXPECT_EQ(need, 64 * 1024 + kMiB);
    EXPECT_TRUE(renovex::filesStillToTouch(done).empty());
}

// The in-use check asks about the files of the parts still left, in the
// vocabulary's order: each part names what it touches.
TEST(Preflight, TheFilesStillToTouchAreThoseOfThePartsLeft) {
    const auto allDoneBut = [](const std::vector<renovex::PartKey>& left) {
        renovex::RecordedUpdate recorded;
        for (const renovex::PartKey& part : renovex::updateParts(true)) {
            if (std::find(left.begin(), left.end(), part) == left.end()) recorded.partsDone.insert(part.name());
        }
        return recorded;
    };
    const auto namesOf = [](const auto& names) { return std::vector<std::string>(names.begin(), names.end()); };
    std::vector<std::string> clientsLeft = {"DadosCli.lpd", "DadosCli.ant", "DadosCli.x"};
    for (const char* name : renovex::kNewDataFiles) clientsLeft.emplace_back(name);
    struct Case {
        const char* name;
        std::vector<renovex::PartKey> left;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"nothing done", renovex::updateParts(true), renovex::filesTheUpdateTouches()},
        {"the program left", {renovex::part::kProgram}, namesOf(renovex::kProgramPartFiles)},
        {"the cash date left", {renovex::part::kCashDate}, namesOf(renovex::kNewDataFiles)},
        {"the clients' conversion left", {renovex::kClientsFile}, clientsLeft},
        {"only parts outside the folder left", {renovex::part::kOptions, renovex::part::kVersion}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renovex::filesStillToTouch(allDoneBut(c.left)), c.asked);
    }
    // Each name once: a file two parts touch is asked about once.
    const std::vector<std::string> all = renovex::filesTheUpdateTouches();
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

// The program's expanded length comes from the compressed file's header;
// a file without one is given the most its expansion could make.
TEST(Preflight, TheExpandedProgramCountsAtItsUncompressedLength) {
    struct Case {
        const char* name;
        Bytes compressed;
        std::int64_t atLeast;
        std::int64_t atMost;
    };
    Bytes szdd = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', '_', 0x00, 0x00, 0x40, 0x01, 1, 2, 3};
    const std::int64_t declared = 0x01400000;  // 20 MiB, bytes 10-13 little-endian
    const std::vector<Case> cases = {
        {"header", szdd, declared, declared + 2 * kMiB},
        {"no header", Bytes(1700, 'x'), 1700 * 8, 2 * kMiB},
    };
    renovex::RecordedUpdate onlyProgram;
    for (const renovex::PartKey& part : renovex::updateParts(false)) {
        if (part != renovex::PartKey(renovex::part::kProgram)) onlyProgram.partsDone.insert(part.name());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun run;
        run.fixture.scripted.writeFile(SequenceFixture::kPackage + "\\Lumitape.ex_", c.compressed);
        const std::int64_t base = 64 * 1024 + kMiB;
        const std::int64_t need =
            renovex::spaceNeeded(run.fixture.scripted.platform(), kInstallation, onlyProgram) - base;
        EXPECT_GE(need, c.atLeast);
        EXPECT_LE(need, c.atMost);
        if (c.compressed == szdd) {
            EXPECT_EQ(renovex::expandedLength(run.fixture.scripted.platform().files,
                                              SequenceFixture::kPackage + "\\Lumitape.ex_"),
                      declared);
        }
    }
}

std::int64_t bytesIn(const std::filesystem::path& folder) {
    std::int64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        total += static_cast<std::int64_t>(entry.file_size());
    }
    return total;
}

// The largest installation the formats allow (as the benchmark makes it):
// what the update wrote at its fullest, while the compressed program lay
// beside the expanded one, and at its end, against what was worked out.
TEST(Preflight, TheSpaceWorkedOutCoversWhatTheLargestInstallationUses) {
    SequenceFixture fixture;
    const std::filesystem::path folder = fixture.scripted.hostPath(SequenceFixture::kFolder);
    sample::writeInstallation(folder, sample::makeInstallation(2001, sample::kMaxRecords), true);
    const std::int64_t before = bytesIn(folder);
    std::int64_t fullest = 0;
    fixture.scripted.onProcess([&](const std::string&) {
        fixture.scripted.writeFile(fixture.path("Lumitape.exe"), fixture.newProgram);
        fullest = bytesIn(folder);
        return -1;
    });
    fixture.scripted.answerWith(usualAnswer);

    ASSERT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), RunEnd::Completed);

    const std::int64_t used = std::max(fullest, bytesIn(folder)) - before;
    const Bytes text = fixture.file("Renovex.log");
    std::optional<std::int64_t> needed;
    for (const record::Event& event : record::parseRecord(std::string(text.begin(), text.end())).events) {
        if (const auto* check = std::get_if<record::Espaco>(&event)) needed = check->needed;
    }
    ASSERT_TRUE(needed.has_value());
    std::cout << "[ measured ] largest installation: used " << used << " bytes, worked out " << *needed << "\n";
    EXPECT_GE(*needed, used);
    // Not far above: the memo bound (every free text at full width), each
    // file's last allocation unit and the margin.
    EXPECT_LE(*needed, used + used / 5);
}

TEST(Preflight, MegabytesAreShownAsWindowsShowsThem) {
    const std::vector<std::tuple<std::int64_t, bool, const char*>> cases = {
        {0, true, "0,0 MB"},
        {1, true, "0,1 MB"},
        {1, false, "0,0 MB"},
        {kMiB, false, "1,0 MB"},
        {kMiB * 61 + kMiB / 5, true, "61,2 MB"},
        {kMiB * 10 - 1, false, "9,9 MB"},
    };
    for (const auto& [bytes, up, text] : cases) {
        EXPECT_EQ(renovex::megabytesText(bytes, up), text) << bytes << (up ? " up" : " down");
    }
}

}  // namespace
