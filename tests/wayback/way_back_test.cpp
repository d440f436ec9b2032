// Desfaz after an update on a generated installation: the folder byte for
// byte, the version value, the options and the start-up entry as they were
// before the update; a missing or damaged backup refused with nothing
// changed; a way back cut short anywhere finished by a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "installation_states.hpp"
#include "record/record_events.hpp"
#include "support/failure_script.hpp"
#include "support/record_text.hpp"
#include "support/test_names.hpp"
#include "support/update_vocabulary.hpp"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using renovex::RunEnd;
using renovex::RunEnd;
using testsupport::boxLine;
using testsupport::Bytes;
using testsupport::SequenceFixture;
using waybacktest::Before;
using waybacktest::differences;
using waybacktest::Installation;
using waybacktest::MachineState;

const std::string kTitle = "Desfazer a atualização do Lumitape";

std::string questionBox(const std::string& folder) {
    return boxLine({"Deseja desfazer a atualização do Lumitape desta pasta?\n" + folder +
                        "\n\nOs arquivos de dados, o programa, as opções e a versão voltarão a ser os de antes da "
                        "atualização, a partir das cópias que ela guardou (*.ant, Lumitape110.bin). Os arquivos que o "
                        "Lumitape alterou depois da atualização não são apagados: ficam guardados com o final "
                        ".depois.\n\nFeche o Lumitape antes de continuar.",
                    kTitle, Buttons::YesNo, Icon::Question, DefaultButton::Second},
                   Answer::Yes);
}

std::string restoredBox(const std::string& folder) {
    return boxLine({"A versão anterior do Lumitape foi restaurada.\n\nO registro da atualização e da volta está em:\n" +
                        folder + "\\Renovex.desfeito.log",
                    kTitle, Buttons::Ok, Icon::Information, DefaultButton::First},
                   Answer::Ok);
}

class UpdateThenWayBack : public testing::TestWithParam<Before> {};

TEST_P(UpdateThenWayBack, GivesBackTheInstallationAsItWasBeforeTheUpdate) {
    Installation run(GetParam());
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    const MachineState updated = run.state();
    ASSERT_NE(updated, before);
    run.scripted.clearTranscript();

    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    const MachineState back = run.state();
    EXPECT_EQ(differences(back.files, before.files), "");
    EXPECT_EQ(back, before);
    EXPECT_EQ(run.scripted.transcriptOf("box"), (std::vector<std::string>{questionBox(SequenceFixture::kFolder),
                                                                          restoredBox(SequenceFixture::kFolder)}));
    EXPECT_FALSE(run.has("Renovex.log"));
    const std::string record = testsupport::withoutChecksums(run.text("Renovex.desfeito.log"));
    EXPECT_NE(record.find("\ndesfaz restaurado DadosCli.lpd\n"), std::string::npos) << record;
    EXPECT_TRUE(record.ends_with("desfaz fim completo\n")) << record;
    ASSERT_EQ(run.scripted.summaries().size(), 2u);  // the update's, then the way back's
    EXPECT_NE(run.scripted.summaries()[1].find("\n  Caixa.lpd ← Caixa.ant\n"), std::string::npos);
    for (const std::string name : GetParam().absentFiles) {
        EXPECT_NE(run.scripted.summaries()[1].find("\n  " + name + " removido (não existia antes da atualização)\n"),
                  std::string::npos)
            << run.scripted.summaries()[1];
    }
    EXPECT_TRUE(run.scripted.openFiles().empty());

    // A new update starts afresh and gives the files of the first one.
    EXPECT_EQ(run.update(), RunEnd::Completed);
    EXPECT_EQ(differences(run.state().files, updated.files), "");
}

INSTANTIATE_TEST_SUITE_P(Installations, UpdateThenWayBack,
                         testing::Values(waybacktest::kEverything, waybacktest::kBare,
                                         waybacktest::kWithoutStoreAndSeals),
                         testsupport::ByName());

// Nothing changes when a backup the way back needs is not the original.
TEST(WayBack, AMissingOrDamagedBackupIsRefusedAndNothingChanges) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(Bytes&)> damage;  // nothing: the file is removed
        const char* problem;
        // A way back cut short first, at this operation's first call.
        const char* cutAt = nullptr;
    };
    const auto flipOneByte = [](Bytes& bytes) { bytes[bytes.size() / 2] ^= 0x01; };
    const std::vector<Case> cases = {
        {"client backup with one byte changed", "DadosCli.ant", flipOneByte, "está danificado (não confere com o registro)"},
        {"cash backup missing", "Caixa.ant", nullptr, "não foi encontrado"},
        {"previous program with one byte changed", "Lumitape110.bin", flipOneByte,
         "está danificado (não confere com o registro)"},
        {"settings backup one byte longer", "Lumitape.ant", [](Bytes& bytes) { bytes.push_back(0); },
         "está danificado (não confere com o registro)"},
        {"configuration backup missing", "Config.ant", nullptr, "não foi encontrado"},
        // Its backup already took the name back, beside the converted file
        // (Lumitape.ini.novo), when the way back was cut short.
        {"settings file put back and then changed", "Lumitape.ini", flipOneByte,
         "está danificado (não confere com o registro)", "remove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation run(waybacktest::kEverything);
        ASSERT_EQ(run.update(), RunEnd::Completed);
        if (c.cutAt != nullptr) {
            run.scripted.crashOn(c.cutAt, "", 1);
            ASSERT_THROW(run.wayBack(), testsupport::SimulatedCrash);
            ASSERT_TRUE(run.has("Lumitape.ini.novo"));
        }
        const std::string damaged = run.fixture.path(c.file);
        if (c.damage) {
            Bytes bytes = run.scripted.readFile(damaged);
            c.damage(bytes);
            run.scripted.writeFile(damaged, bytes);
        } else {
            std::filesystem::remove(run.scripted.hostPath(damaged));
        }
        const MachineState found = run.state(true);
        run.scripted.clearTranscript();

        EXPECT_EQ(run.wayBack(), RunEnd::Refused);
        EXPECT_EQ(run.state(true), found);
        EXPECT_EQ(run.scripted.transcriptOf("box"),
                  (std::vector<std::string>{boxLine(
                      {"Não é possível desfazer a atualização: faltam cópias que ela guardou, ou elas não conferem com "
                       "o registro da atualização.\n\n- " +
                           std::string(c.file) + ": " + c.problem + "\n\nNenhum arquivo foi alterado. Contate o suporte.",
                       kTitle, Buttons::Ok, Icon::Stop, DefaultButton::First},
                      Answer::Ok)}));
        for (const char* kind : {"setting", "registry", "shell"}) EXPECT_TRUE(run.scripted.transcriptOf(kind).empty()) << kind;
        for (const std::string& line : run.scripted.transcriptOf("file")) {
            EXPECT_FALSE(line.starts_with("file: rename") || line.starts_with("file: delete")) << line;
        }
    }
}

// Lines added to the record by hand (or by a damaged disk) that name files
// outside their role lead the way back nowhere: it deletes no data file it
// restored and nothing outside the installation folder.
TEST(WayBack, ForeignNamesInTheRecordChangeNothingTheyName) {
    Installation run(waybacktest::kEverything);
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    const std::string outside = SequenceFixture::kFolder + "\\..\\outside.txt";
    run.scripted.writeFile(outside, testsupport::bytesOf("not the update's"));
    std::string forged;
    for (const std::string& name : {std::string("DadosCli.lpd"), std::string("..\\outside.txt")}) {
        forged += renovex::record::format(renovex::record::Criado{name}) + "\n";
    }
    forged += renovex::record::format(renovex::record::Apagando{"Lumitape.exe", std::nullopt}) + "\n";
    forged += "criado DadosDep.lpd\n";  // no checksum at all
    Bytes record = run.scripted.readFile(run.fixture.path("Renovex.log"));
    const std::size_t firstForged = static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n')) + 1;
    record.insert(record.end(), forged.begin(), forged.end());
    run.scripted.writeFile(run.fixture.path("Renovex.log"), record);
    const MachineState updated = run.state(true);

    // A line that cannot be read is damage: nothing it names, nor anything else, changes.
    run.scripted.clearTranscript();
    EXPECT_EQ(run.wayBack(), RunEnd::Refused);
    EXPECT_NE(run.scripted.transcriptOf("box").back().find("danificado na linha " + std::to_string(firstForged) + ":"),
              std::string::npos);
    EXPECT_EQ(differences(run.state(true).files, updated.files), "");
    EXPECT_EQ(run.scripted.readFile(outside), testsupport::bytesOf("not the update's"));
    EXPECT_NE(run.state().files, before.files);
}

// The bytes of every original are on the disk under its name or its backup's.
void expectEveryOriginalKept(const waybacktest::FolderBytes& found, const waybacktest::FolderBytes& original) {
    for (const auto& [name, backup] : testsupport::originalsAndBackups()) {
        if (original.count(name) == 0) continue;  // not there before the update
        const Bytes& bytes = original.at(name);
        const bool kept = (found.count(name) != 0 && found.at(name) == bytes) ||
                          (found.count(backup) != 0 && found.at(backup) == bytes);
        EXPECT_TRUE(kept) << name << " is neither itself nor " << backup;
    }
}

// An installation before and after its update (the record included), made
// once per kind of installation: each cut way back starts from a copy.
struct Updated {
    MachineState before;
    MachineState after;
    std::map<std::string, std::size_t> wayBackCalls;  // per operation, over a whole way back
};

const Updated& updated(const Before& kind) {
    static std::map<std::string, Updated> made;
    const auto found = made.find(kind.name);
    if (found != made.end()) return found->second;
    Installation run(kind);
    Updated result{run.state(), {}, {}};
    if (run.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
    result.after = run.state(true);
    for (const char* operation : {"rename", "remove", "syncFolder", "write", "save", "deleteSetting",
                                  "removeShellLink", "setValue", "deleteValue"}) {
        result.wayBackCalls[operation] = run.scripted.calls(operation);
    }
    if (run.wayBack() != RunEnd::Completed) throw std::runtime_error("the way back did not complete");
    for (auto& [operation, count] : result.wayBackCalls) count = run.scripted.calls(operation) - count;
    return made.emplace(kind.name, std::move(result)).first->second;
}

struct CrashedOperation {
    std::string name;       // the case's name
    std::string operation;  // the scripted platform's operation
    Before installation;
    // The cut is a power cut: what was not put on the disk (data not
    // flushed, a name not synced) is lost with it.
    bool powerLost = false;
};

// A failing case is named, not dumped.
void PrintTo(const CrashedOperation& c, std::ostream* out) { *out << c.name; }

class WayBackCutShort : public testing::TestWithParam<CrashedOperation> {};

// At every call of the operation the way back makes: at the cut every
// original is on the disk; Renovex then changes nothing; a second Desfaz
// ends with the installation as it was before the update.
TEST_P(WayBackCutShort, IsFinishedByASecondRunAndRenovexWaitsForIt) {
    const Updated& reference = updated(GetParam().installation);
    const std::size_t made = reference.wayBackCalls.at(GetParam().operation);
    ASSERT_GT(made, 0u);
    for (std::size_t n = 1; n <= made; ++n) {
        SCOPED_TRACE(GetParam().operation + " #" + std::to_string(n));
        Installation run(GetParam().installation);
        run.adopt(reference.after);
        ASSERT_EQ(run.state(true), reference.after);
        if (GetParam().powerLost) run.scripted.modelPowerCuts(testsupport::UnsyncedData::Lost);
        run.scripted.crashOn(GetParam().operation, "", static_cast<int>(n));
        ASSERT_THROW(run.wayBack(), testsupport::SimulatedCrash);
        if (GetParam().powerLost) run.scripted.cutPower();
        expectEveryOriginalKept(run.state().files, reference.before.files);

        if (!run.has("Renovex.log")) {
            // Cut after the record was put away: the way back was complete.
            EXPECT_EQ(run.state(), reference.before);
            EXPECT_EQ(run.wayBack(), RunEnd::NothingDone);
            continue;
        }
        // Renovex changes nothing: the record shows the way back begun, or
        // (cut before its first line) the update completed.
        const MachineState cut = run.state(true);
        EXPECT_EQ(run.update(), run.text("Renovex.log").find("desfaz inicio") != std::string::npos
                                    ? RunEnd::NothingDone
                                    : RunEnd::AlreadyUpdated);
        EXPECT_EQ(run.state(true), cut);

        EXPECT_EQ(run.wayBack(), RunEnd::Completed);
        EXPECT_EQ(differences(run.state().files, reference.before.files), "");
        EXPECT_EQ(run.state(), reference.before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, WayBackCutShort,
    testing::Values(CrashedOperation{"rename", "rename", waybacktest::kEverything},
                    CrashedOperation{"remove", "remove", waybacktest::kEverything},
                    CrashedOperation{"folder_sync", "syncFolder", waybacktest::kEverything},
                    CrashedOperation{"record_line", "write", waybacktest::kEverything},
                    CrashedOperation{"option_saved", "save", waybacktest::kEverything},
                    CrashedOperation{"option_removed", "deleteSetting", waybacktest::kEverything},
                    CrashedOperation{"version_written", "setValue", waybacktest::kEverything},
                    CrashedOperation{"startup_entry_removed", "removeShellLink", waybacktest::kBare},
                    CrashedOperation{"version_removed", "deleteValue", waybacktest::kBare},
                    CrashedOperation{"rename_without_store_and_seals", "rename", waybacktest::kWithoutStoreAndSeals},
                    CrashedOperation{"remove_without_store_and_seals", "remove", waybacktest::kWithoutStoreAndSeals},
                    CrashedOperation{"record_line_without_store_and_seals", "write", waybacktest::kWithoutStoreAndSeals},
                    CrashedOperation{"rename_power_lost", "rename", waybacktest::kEverything, true},
                    CrashedOperation{"remove_power_lost", "remove", waybacktest::kEverything, true},
                    CrashedOperation{"folder_sync_power_lost", "syncFolder", waybacktest::kEverything, true},
                    CrashedOperation{"record_line_power_lost", "write", waybacktest::kEverything, true}),
    testsupport::ByName());

// How many calls of each operation a whole update of that kind of installation makes.
const std::map<std::string, std::size_t>& updateCalls(const Before& kind) {
    static std::map<std::string, std::map<std::string, std::size_t>> counted;
    const auto found = counted.find(kind.name);
    if (found != counted.end()) return found->second;
    Installation run(kind);
    if (run.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
    std::map<std::string, std::size_t> calls;
    for (const char* operation : {"rename", "remove", "copy", "syncFolder", "write", "setValue", "save",
                                  "fCreateShellLink", "openForOutput", "openRecordFile"}) {
        calls[operation] = run.scripted.calls(operation);
    }
    return counted.emplace(kind.name, std::move(calls)).first->second;
}

class UpdateCutShort : public testing::TestWithParam<CrashedOperation> {};

// A cut leaves an update to undo once the record holds the whole line that
// begins a run, checksum and line end included; before that, nothing.
bool recordBeganARun(const Installation& run) {
    if (!run.has("Renovex.log")) return false;
    const std::string record = "\n" + run.text("Renovex.log");
    for (std::size_t at = record.find("\ninicio "); at != std::string::npos; at = record.find("\ninicio ", at + 1)) {
        const std::size_t end = record.find('\n', at + 1);
        if (end != std::string::npos && record[end - 1] == ']') return true;
    }
    return false;
}

// Cut after the new program was expanded and before its "gravado" line:
// nothing tells Desfaz the program under the name is the update's (it may
// have been put there since), so it keeps it as Lumitape.exe.depois.
bool cutBeforeTheProgramWasRecorded(const Installation& run) {
    if (!run.has("Renovex.log") || !run.has("Lumitape.exe")) return false;
    const std::string record = "\n" + run.text("Renovex.log");
    return record.find("\nguardando Lumitape.exe ") != std::string::npos &&
           record.find("\ngravado Lumitape.exe ") == std::string::npos &&
           run.fixture.file("Lumitape.exe") == run.fixture.newProgram;
}

// An update cut short and never finished is undone too: whatever it had
// changed goes back, and what it had not yet reached is left alone.
TEST_P(UpdateCutShort, IsUndoneToTheInstallationAsItWasBefore) {
    const std::size_t total = updateCalls(GetParam().installation).at(GetParam().operation);
    ASSERT_GT(total, 0u);
    // Record lines are many: a cut at every 25th of them reaches each part.
    const std::size_t stride = GetParam().operation == "write" ? std::max<std::size_t>(1, total / 25) : 1;
    for (std::size_t n = 1; n <= total; n += stride) {
        SCOPED_TRACE(GetParam().operation + " #" + std::to_string(n));
        Installation run(GetParam().installation);
        const MachineState before = run.state();
        run.scripted.crashOn(GetParam().operation, "", static_cast<int>(n));
        ASSERT_THROW(run.update(), testsupport::SimulatedCrash);

        const RunEnd expected = recordBeganARun(run) ? RunEnd::Completed : RunEnd::NothingDone;
        MachineState undone = before;
        if (cutBeforeTheProgramWasRecorded(run)) undone.files["Lumitape.exe.depois"] = run.fixture.newProgram;
        EXPECT_EQ(run.wayBack(), expected);
        EXPECT_EQ(differences(run.state().files, undone.files), "");
        EXPECT_EQ(run.state(), undone);
    }
}

// The cut the sweep above meets only where its points fall: the expansion
// done, its line not yet written. The original program comes back; the new
// one is kept beside it, and the technician is told.
TEST(WayBack, KeepsAProgramExpandedJustBeforeACut) {
    Installation run(waybacktest::kEverything);
    const MachineState before = run.state();
    run.scripted.onProcess([&run](const std::string&) -> std::int32_t {
        run.scripted.writeFile(run.fixture.path("Lumitape.exe"), run.fixture.newProgram);
        throw testsupport::SimulatedCrash("cut after the expansion");
    });
    ASSERT_THROW(run.update(), testsupport::SimulatedCrash);
    ASSERT_TRUE(cutBeforeTheProgramWasRecorded(run));

    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    MachineState undone = before;
    undone.files["Lumitape.exe.depois"] = run.fixture.newProgram;
    EXPECT_EQ(differences(run.state().files, undone.files), "");
    EXPECT_EQ(run.state(), undone);
    // Told in the question before anything changes.
    const auto boxes = run.scripted.transcriptOf("box");
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
        return box.find("Lumitape.exe → Lumitape.exe.depois") != std::string::npos;
    }));
}

INSTANTIATE_TEST_SUITE_P(EveryChange, UpdateCutShort,
                         testing::Values(CrashedOperation{"rename", "rename", waybacktest::kEverything},
                                         CrashedOperation{"remove", "remove", waybacktest::kEverything},
                                         CrashedOperation{"copy", "copy", waybacktest::kEverything},
                                         CrashedOperation{"folder_sync", "syncFolder", waybacktest::kEverything},
                                         CrashedOperation{"record_and_data_writes", "write", waybacktest::kEverything},
                                         CrashedOperation{"file_created", "openForOutput", waybacktest::kEverything},
                                         CrashedOperation{"version_written", "setValue", waybacktest::kEverything},
                                         CrashedOperation{"option_saved", "save", waybacktest::kEverything},
                                         CrashedOperation{"startup_entry_made", "fCreateShellLink", waybacktest::kEverything},
                                         CrashedOperation{"rename_without_store_and_seals", "rename",
                                                          waybacktest::kWithoutStoreAndSeals},
                                         CrashedOperation{"remove_without_store_and_seals", "remove",
                                                          waybacktest::kWithoutStoreAndSeals},
                                         CrashedOperation{"file_opened_without_store_and_seals", "openRecordFile",
                                                          waybacktest::kWithoutStoreAndSeals},
                                         CrashedOperation{"record_and_data_writes_without_store_and_seals", "write",
                                                          waybacktest::kWithoutStoreAndSeals}),
                         testsupport::ByName());

// The cut just after a change: which call of the operation comes first
// after the transcript line that shows the change, in a whole update.
struct CutAfter {
    const char* name;
    std::string change;      // the start of the change's transcript line
    std::string operation;   // cut at its next call...
    std::string subject;     // ...among the calls with this subject
    std::string callPrefix;  // how the transcript shows those calls
};

int nextCallAfter(const Before& kind, const CutAfter& cut) {
    Installation run(kind);
    if (run.update() != RunEnd::Completed) throw std::runtime_error("the update did not complete");
    int calls = 0;
    bool changed = false;
    for (const std::string& line : run.scripted.transcript()) {
        if (line.starts_with(cut.callPrefix)) {
            ++calls;
            if (changed) return calls;
        }
        changed = changed || line.starts_with(cut.change);
    }
    throw std::runtime_error(std::string("no call after the change: ") + cut.name);
}

// A run cut short just after it changed an option, the version, the
// start-up entry or a data file, then finished by a second run: the way
// back puts back what the first run found, not what the second found.
TEST(WayBack, AnUpdateFinishedByASecondRunIsUndoneToWhatTheFirstRunFound) {
    const std::string record = SequenceFixture::kFolder + "\\Renovex.log";
    const std::vector<CutAfter> cuts = {
        {"first option saved", "setting: Lumitape\\Opções\\ImpNotaVda = 1", "save", "", "setting: "},
        {"version written", "registry: set", "openByteFile", "Renovex.log", "file: open " + record + " (bytes)"},
        {"start-up entry made", "shell: fCreateShellLink", "openByteFile", "Renovex.log", "file: open " + record + " (bytes)"},
        {"client file set aside", "file: rename " + SequenceFixture::kFolder + "\\DadosCli.lpd", "rename", "",
         "file: rename"},
    };
    for (const Before& kind : {waybacktest::kEverything, waybacktest::kBare}) {
        for (const CutAfter& cut : cuts) {
            SCOPED_TRACE(std::string(kind.name) + ": " + cut.name);
            Installation run(kind);
            const MachineState before = run.state();
            run.scripted.crashOn(cut.operation, cut.subject, nextCallAfter(kind, cut));
            ASSERT_THROW(run.update(), testsupport::SimulatedCrash);
            ASSERT_EQ(run.update(), RunEnd::Completed);
            EXPECT_EQ(run.wayBack(), RunEnd::Completed);
            EXPECT_EQ(differences(run.state().files, before.files), "");
            EXPECT_EQ(run.state(), before);
        }
    }
}

TEST(WayBack, RenovexAfterAnUnfinishedWayBackSendsTheOperatorToDesfaz) {
    Installation run(waybacktest::kBare);
    ASSERT_EQ(run.update(), RunEnd::Completed);
    run.scripted.crashOn("rename", "Caixa", 1);
    ASSERT_THROW(run.wayBack(), testsupport::SimulatedCrash);
    run.scripted.clearTranscript();
    EXPECT_EQ(run.update(), RunEnd::NothingDone);
    EXPECT_EQ(run.scripted.transcriptOf("box").back(),
              boxLine({"A volta à versão anterior (Desfaz) desta pasta não terminou.\n\n"
                       "Execute o Desfaz novamente para terminá-la; depois o Renovex poderá atualizar esta pasta.\n\n"
                       "Nenhum arquivo foi alterado.",
                       "Atualização do Lumitape", Buttons::Ok, Icon::Exclamation, DefaultButton::First},
                      Answer::Ok));
    run.scripted.clearTranscript();
    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    EXPECT_EQ(run.scripted.transcriptOf("box").front(),
              boxLine({"A volta à versão anterior desta pasta foi interrompida:\n" + SequenceFixture::kFolder +
                           "\n\nDeseja terminá-la?",
                       kTitle, Buttons::YesNo, Icon::Question, DefaultButton::Second},
                      Answer::Yes));
}

TEST(WayBack, AnIgnoredStepLeavesOnlyThatItemAndTheNextRunFinishes) {
    Installation run(waybacktest::kEverything);
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    run.scripted.failOn("rename", "Caixa.ant", 1, false, platform::Failure(platform::ErrorNumber::PermissionDenied));
    run.scripted.answer(Answer::Yes);     // undo?
    run.scripted.answer(Answer::Ignore);  // the failed rename
    run.scripted.clearTranscript();

    EXPECT_EQ(run.wayBack(), RunEnd::Incomplete);
    const auto boxes = run.scripted.transcriptOf("box");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], boxLine({"Restaurando Caixa.lpd a partir de Caixa.ant\n\nPermissão negada", "Erro",
                                 Buttons::AbortRetryIgnore, Icon::Exclamation, DefaultButton::Second},
                                Answer::Ignore));
    EXPECT_EQ(boxes[2], boxLine({"A volta à versão anterior NÃO foi concluída.\n\n"
                                 "- Caixa.lpd não voltou a ser a cópia Caixa.ant\n\nO registro está em:\n" +
                                     run.fixture.path("Renovex.log") + "\n\nExecute o Desfaz novamente para terminá-la.",
                                 kTitle, Buttons::Ok, Icon::Exclamation, DefaultButton::First},
                                Answer::Ok));
    // Everything else is back; the converted cash file waits beside its backup.
    const MachineState half = run.state();
    EXPECT_EQ(half.files.at("DadosCli.lpd"), before.files.at("DadosCli.lpd"));
    EXPECT_EQ(half.files.count("Caixa.lpd.novo"), 1u);
    EXPECT_EQ(half.files.count("Caixa.ant"), 1u);
    EXPECT_EQ(half.version, before.version);
    EXPECT_NE(run.text("Renovex.log").find("desfaz erro \"Restaurando Caixa.lpd"), std::string::npos);

    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    EXPECT_EQ(run.state(), before);
}

// The files the installation never had go again; a failure on the way
// names the file, and a second run finishes it.
TEST(WayBack, AFileTheInstallationNeverHadIsRemovedAgainEvenAfterAFailure) {
    Installation run(waybacktest::kWithoutStoreAndSeals);
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    ASSERT_TRUE(run.has("DadosLoc.lpd"));
    ASSERT_TRUE(run.has("FitaSelo.ant"));
    run.scripted.failOn("remove", "DadosLoc.lpd", 1, false, platform::Failure(platform::ErrorNumber::PermissionDenied));
    run.scripted.answer(Answer::Yes);     // undo?
    run.scripted.answer(Answer::Ignore);  // the failed removal
    run.scripted.clearTranscript();

    EXPECT_EQ(run.wayBack(), RunEnd::Incomplete);
    const auto boxes = run.scripted.transcriptOf("box");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("- DadosLoc.lpd não foi removido (não existia antes da atualização)"), std::string::npos)
        << boxes[2];
    EXPECT_TRUE(run.has("DadosLoc.lpd"));
    EXPECT_FALSE(run.has("FitaSelo.lpd"));
    EXPECT_FALSE(run.has("FitaSelo.ant"));

    run.scripted.clearTranscript();
    EXPECT_EQ(run.wayBack(), RunEnd::Completed) << testing::PrintToString(run.scripted.transcriptOf("box"));
    EXPECT_EQ(differences(run.state().files, before.files), "");
    EXPECT_EQ(run.state(), before);
}

// What the store wrote into such a file after the update is no file to
// remove: it stays, under a name that says so.
TEST(WayBack, AFileTheInstallationNeverHadIsKeptWhenTheStoreWroteIntoIt) {
    Installation run(waybacktest::kWithoutStoreAndSeals);
    const MachineState before = run.state();
    ASSERT_EQ(run.update(), RunEnd::Completed);
    Bytes written = run.fixture.file("FitaSelo.lpd");
    written.push_back('S');
    run.scripted.writeFile(run.fixture.path("FitaSelo.lpd"), written);

    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    MachineState back = run.state();
    ASSERT_EQ(back.files.count("FitaSelo.lpd.depois"), 1u);
    EXPECT_EQ(back.files.at("FitaSelo.lpd.depois"), written);
    back.files.erase("FitaSelo.lpd.depois");
    EXPECT_EQ(differences(back.files, before.files), "");
    EXPECT_NE(run.scripted.summaries().back().find("\n  FitaSelo.lpd guardado como FitaSelo.lpd.depois\n"),
              std::string::npos)
        << run.scripted.summaries().back();
}

TEST(WayBack, NothingToUndoChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(Installation&)> prepare;
        std::optional<Answer> answer;  // to the question, when it is asked
        std::string box;               // the box the way back ends with
    };
    const std::string folder = SequenceFixture::kFolder;
    const std::vector<Case> cases = {
        {"never updated", [](Installation&) {}, std::nullopt,
         boxLine({"Não há atualização a desfazer nesta pasta:\n" + folder +
                      "\n\nO registro da atualização (Renovex.log) não foi encontrado ou não registra nenhuma "
                      "atualização. Nenhum arquivo foi alterado.",
                  kTitle, Buttons::Ok, Icon::Information, DefaultButton::First},
                 Answer::Ok)},
        {"undone already",
         [](Installation& run) {
             ASSERT_EQ(run.update(), RunEnd::Completed);
             ASSERT_EQ(run.wayBack(), RunEnd::Completed);
         },
         std::nullopt,
         boxLine({"A atualização desta pasta já foi desfeita:\n" + folder + "\n\nNenhum arquivo foi alterado.", kTitle,
                  Buttons::Ok, Icon::Information, DefaultButton::First},
                 Answer::Ok)},
        {"operator says no", [](Installation& run) { ASSERT_EQ(run.update(), RunEnd::Completed); }, Answer::No, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation run(waybacktest::kEverything);
        c.prepare(run);
        const MachineState found = run.state(true);
        run.scripted.clearTranscript();
        if (c.answer) run.scripted.answer(*c.answer);
        EXPECT_EQ(run.wayBack(), RunEnd::NothingDone);
        EXPECT_EQ(run.state(true), found);
        const auto boxes = run.scripted.transcriptOf("box");
        ASSERT_FALSE(boxes.empty());
        if (!c.box.empty()) {
            EXPECT_EQ(boxes.back(), c.box);
        }
        if (c.answer) {
            EXPECT_NE(boxes.back().find("-> No"), std::string::npos);
        }
        EXPECT_TRUE(run.scripted.transcriptOf("summary").empty());
    }
}

}  // namespace
