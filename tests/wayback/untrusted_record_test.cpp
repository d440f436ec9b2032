// Records that are not what the update wrote: cut short, damaged in one
// line, removed, or copied from another folder. After every run of Renovex
// and of Desfaz that follows, every original of the store is on the disk
// byte for byte (under its name or its backup name), and no run says the
// update is done or undone unless the folder is exactly that.
#include <gtest/gtest.h>

#include <algorithm>

#include "installation_states.hpp"
#include "support/failure_script.hpp"
#include "support/update_vocabulary.hpp"

namespace {

using renovex::RunEnd;
using renovex::RunEnd;
using testsupport::Bytes;
using testsupport::SequenceFixture;
using waybacktest::differences;
using waybacktest::Installation;
using waybacktest::MachineState;

const std::vector<std::pair<std::string, std::string>>& kOriginals = testsupport::originalsAndBackups();

// The installation before the update, after it, and as a run killed after
// four data files (DadosCli, DadosDep, DadosFit, FitaSelo) leaves it.
struct Fixtures {
    MachineState before;
    MachineState uninterrupted;
    MachineState killed;  // run records included
};

const Fixtures& fixtures() {
    static const Fixtures made = [] {
        Fixtures f;
        {
            Installation run(waybacktest::kEverything);
            f.before = run.state();
            EXPECT_EQ(run.update(), RunEnd::Completed);
            f.uninterrupted = run.state();
        }
        Installation run(waybacktest::kEverything);
        run.scripted.crashOn("openRecordFile", "DadosFrn", 1);
        EXPECT_THROW(run.update(), testsupport::SimulatedCrash);
        f.killed = run.state(true);
        return f;
    }();
    return made;
}

std::vector<std::string> linesOf(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string text(bytes.begin(), bytes.end());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

Bytes joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i];
    return Bytes(text.begin(), text.end());
}

void expectEveryOriginalOnTheDisk(const MachineState& state) {
    const MachineState& before = fixtures().before;
    for (const auto& [name, backup] : kOriginals) {
        const Bytes& original = before.files.at(name);
        const bool kept = (state.files.count(name) != 0 && state.files.at(name) == original) ||
                          (state.files.count(backup) != 0 && state.files.at(backup) == original);
        EXPECT_TRUE(kept) << name << " is neither itself nor " << backup;
    }
}

bool anyBox(const Installation& run, const std::string& text) {
    const std::vector<std::string> boxes = run.scripted.transcriptOf("box");
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const std::string& box) { return box.find(text) != std::string::npos; });
}

// Runs Renovex, then Desfaz, checking after each that every original is
// kept and that a message of success is true.
void expectRunsKeepEveryOriginalAndTellTheTruth(Installation& run) {
    run.scripted.clearTranscript();
    const RunEnd updated = run.update();
    expectEveryOriginalOnTheDisk(run.state());
    const bool saysUpdated = anyBox(run, "Atualização terminada") || anyBox(run, "já foi atualizado");
    EXPECT_EQ(saysUpdated, updated == RunEnd::Completed || updated == RunEnd::AlreadyUpdated);
    if (saysUpdated) {
        EXPECT_EQ(differences(run.state().files, fixtures().uninterrupted.files), "");
    }

    run.scripted.clearTranscript();
    const RunEnd back = run.wayBack();
    expectEveryOriginalOnTheDisk(run.state());
    const bool saysRestored = anyBox(run, "foi restaurada");
    EXPECT_EQ(saysRestored, back == RunEnd::Completed);
    if (saysRestored) {
        // The originals are back; a file the way back could not prove the update's is kept, and said so.
        testsupport::FolderBytes files = run.state().files;
        for (auto file = files.begin(); file != files.end();) {
            const std::string& name = file->first;
            if (!name.ends_with(".depois")) {
                ++file;
                continue;
            }
            EXPECT_TRUE(anyBox(run, name.substr(0, name.size() - 7) + " → " + name)) << name;
            file = files.erase(file);
        }
        EXPECT_EQ(differences(files, fixtures().before.files), "");
    }
}

// The killed run's folder, with this record in place of its own.
void killedWithRecord(Installation& run, const Bytes& record) {
    run.adopt(fixtures().killed);
    run.scripted.writeFile(run.fixture.path("Renovex.log"), record);
}

TEST(UntrustedRecord, ARecordCutAfterTheDependantsLosesNoOriginal) {
    const std::vector<std::string> lines = linesOf(fixtures().killed.files.at("Renovex.log"));
    std::size_t cut = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("DadosDep") != std::string::npos) cut = i + 1;
    }
    ASSERT_GT(cut, 0u);
    Installation run(waybacktest::kEverything);
        killedWithRecord(run, joined(lines, cut));
    const MachineState cutShort = run.state(true);

    EXPECT_EQ(run.update(), RunEnd::NothingDone);
    EXPECT_TRUE(anyBox(run, "DadosFit.lpd já está no formato novo")) << run.scripted.transcriptOf("box").back();
    EXPECT_EQ(differences(run.state(true).files, cutShort.files), "");
    EXPECT_EQ(run.fixture.file("FitaSelo.ant"), fixtures().before.files.at("FitaSelo.lpd"));

    // The way back puts back what the record proves, and says what it could not.
    run.scripted.clearTranscript();
    EXPECT_EQ(run.wayBack(), RunEnd::Incomplete);
    expectEveryOriginalOnTheDisk(run.state());
    EXPECT_FALSE(anyBox(run, "foi restaurada"));
    EXPECT_TRUE(anyBox(run, "DadosFit.lpd continua no formato novo"));
    EXPECT_TRUE(anyBox(run, "FitaSelo.lpd continua no formato novo"));
    // DadosFit.lpd still points into the memo store.
    EXPECT_TRUE(run.has("Memos.lpd"));
    EXPECT_TRUE(run.has("RegMemos.lpd"));
    EXPECT_EQ(run.fixture.file("DadosCli.lpd"), fixtures().before.files.at("DadosCli.lpd"));
}

TEST(UntrustedRecord, EveryCutPointLeavesEveryOriginalAndNoFalseSuccess) {
    const std::vector<std::string> lines = linesOf(fixtures().killed.files.at("Renovex.log"));
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
        SCOPED_TRACE("the record's first " + std::to_string(cut) + " lines");
        Installation run(waybacktest::kEverything);
        killedWithRecord(run, joined(lines, cut));
        expectRunsKeepEveryOriginalAndTellTheTruth(run);
    }
    SCOPED_TRACE("the record removed");
    Installation run(waybacktest::kEverything);
    run.adopt(fixtures().killed);
    std::filesystem::remove(run.scripted.hostPath(run.fixture.path("Renovex.log")));
    expectRunsKeepEveryOriginalAndTellTheTruth(run);
}

TEST(UntrustedRecord, ADamagedLineStopsBothProgramsWithNothingChanged) {
    const std::vector<std::string> lines = linesOf(fixtures().killed.files.at("Renovex.log"));
    for (std::size_t damaged = 0; damaged < lines.size(); ++damaged) {
        SCOPED_TRACE("line " + std::to_string(damaged + 1) + ": " + lines[damaged]);
        std::vector<std::string> changed = lines;
        changed[damaged][changed[damaged].size() / 3] ^= 0x01;
        Installation run(waybacktest::kEverything);
        killedWithRecord(run, joined(changed, changed.size()));
        const MachineState before = run.state(true);
        const std::string named = "danificado na linha " + std::to_string(damaged + 1) + ":";

        EXPECT_EQ(run.update(), RunEnd::NothingDone);
        EXPECT_TRUE(anyBox(run, named));
        EXPECT_TRUE(anyBox(run, "Nenhum arquivo foi alterado"));
        run.scripted.clearTranscript();
        EXPECT_EQ(run.wayBack(), RunEnd::Refused);
        EXPECT_TRUE(anyBox(run, named));
        EXPECT_EQ(differences(run.state(true).files, before.files), "");
    }
}

TEST(UntrustedRecord, ATornLastLineIsNoDamage) {
    const std::vector<std::string> lines = linesOf(fixtures().killed.files.at("Renovex.log"));
    Bytes record = joined(lines, lines.size());
    record.resize(record.size() - lines.back().size() / 2);
    Installation run(waybacktest::kEverything);
        killedWithRecord(run, record);
    EXPECT_EQ(run.update(), RunEnd::Completed);
    EXPECT_EQ(differences(run.state().files, fixtures().uninterrupted.files), "");
    // The torn line, ended by that run, is told apart from damage later on.
    run.scripted.clearTranscript();
    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    EXPECT_EQ(differences(run.state().files, fixtures().before.files), "");
}

TEST(UntrustedRecord, ARecordFromAnotherFolderIsRefusedByBothPrograms) {
    Bytes foreign;
    {
        Installation other(waybacktest::kBare);
        ASSERT_EQ(other.update(), RunEnd::Completed);
        foreign = other.fixture.file("Renovex.log");
    }
    // A store never updated, with data of its own.
    testsupport::SequenceFixture store;
    sample::writeInstallation(store.scripted.hostPath(SequenceFixture::kFolder), sample::makeInstallation(7, 9), true);
    store.scripted.writeFile(store.path("Renovex.log"), foreign);
    store.scripted.answerWith(waybacktest::asAnOperatorWould);
    const testsupport::FolderBytes before = waybacktest::filesIn(store.scripted.hostPath(SequenceFixture::kFolder), true);

    EXPECT_EQ(renovex::runUpdateSequence(store.scripted.platform()), RunEnd::NothingDone);
    const std::string refused = store.scripted.transcriptOf("box").back();
    EXPECT_NE(refused.find("não é desta instalação"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("já foi atualizado"), std::string::npos);
    EXPECT_EQ(renovex::runWayBack(store.scripted.platform()), RunEnd::Refused);
    EXPECT_NE(store.scripted.transcriptOf("box").back().find("não é desta instalação"), std::string::npos);
    EXPECT_EQ(differences(waybacktest::filesIn(store.scripted.hostPath(SequenceFixture::kFolder), true), before), "");
}

// The store ran the new version for a while before its technician sent it back.
TEST(UntrustedRecord, TheWayBackKeepsWhatTheStoreWroteAfterTheUpdate) {
    Installation run(waybacktest::kEverything);
    ASSERT_EQ(run.update(), RunEnd::Completed);
    const auto append = [&](const std::string& name, const std::string& more) {
        Bytes bytes = run.fixture.file(name);
        bytes.insert(bytes.end(), more.begin(), more.end());
        run.scripted.writeFile(run.fixture.path(name), bytes);
        return bytes;
    };
    const Bytes client = append("DadosCli.lpd", std::string(347, 'c'));
    const Bytes config = append("Config.ini", "Loja=Centro\r\n");
    const Bytes history = append("HistFita.lpd", "locacao");
    const Bytes memos = run.fixture.file("Memos.lpd");
    const Bytes untouchedProgram = run.fixture.file("Lumitape.exe");
    run.scripted.clearTranscript();

    EXPECT_EQ(run.wayBack(), RunEnd::Completed);
    const std::vector<std::string> boxes = run.scripted.transcriptOf("box");
    ASSERT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) {
        for (const char* kept : {"DadosCli.lpd → DadosCli.lpd.depois", "Config.ini → Config.ini.depois",
                                 "HistFita.lpd → HistFita.lpd.depois", "Memos.lpd → Memos.lpd.depois"}) {
            EXPECT_NE(box.find(kept), std::string::npos) << kept << " in " << box;
        }
        EXPECT_EQ(box.find("Lumitape.exe →"), std::string::npos) << box;
    }
    EXPECT_EQ(run.fixture.file("DadosCli.lpd.depois"), client);
    EXPECT_EQ(run.fixture.file("Config.ini.depois"), config);
    EXPECT_EQ(run.fixture.file("HistFita.lpd.depois"), history);
    EXPECT_EQ(run.fixture.file("Memos.lpd.depois"), memos);
    EXPECT_FALSE(run.has("Lumitape.exe.depois"));  // exactly what the update wrote: gone
    EXPECT_NE(untouchedProgram, run.fixture.file("Lumitape.exe"));
    // Every original is back under its name; the kept files are all that is new.
    testsupport::FolderBytes back = run.state().files;
    for (const char* kept : {"DadosCli.lpd.depois", "Config.ini.depois", "HistFita.lpd.depois", "Memos.lpd.depois",
                             "RegMemos.lpd.depois"}) {
        EXPECT_EQ(back.erase(kept), 1u) << kept;
    }
    EXPECT_EQ(differences(back, fixtures().before.files), "");
    const std::string record = run.text("Renovex.desfeito.log");
    EXPECT_NE(record.find("desfaz mantido DadosCli.lpd -> DadosCli.lpd.depois"), std::string::npos);
}

}  // namespace

namespace {

// An old backup in the way of a conversion goes only as the first run found
// it: one that appeared or changed between runs is no longer accounted for.
TEST(UntrustedRecord, AResumedRunDeletesAnOldBackupOnlyAsTheFirstRunFoundIt) {
    struct Case {
        const char* name;
        std::optional<std::string> beforeTheUpdate;  // DadosFit.ant before the first run
        std::optional<std::string> beforeTheResume;  // what it holds when the run goes on
        bool resumes;
    };
    const std::vector<Case> cases = {
        {"found by the first run", "backup de 1999", "backup de 1999", true},
        {"changed since the first run", "backup de 1999", "outro conteudo", false},
        {"appeared since the first run", std::nullopt, "backup de 1999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation run(waybacktest::kBare);
        const std::string backup = run.fixture.path("DadosFit.ant");
        if (c.beforeTheUpdate) run.scripted.writeFile(backup, testsupport::bytesOf(*c.beforeTheUpdate));
        const Bytes original = run.fixture.file("DadosFit.lpd");
        run.scripted.crashOn("openRecordFile", "DadosDep", 1);
        ASSERT_THROW(run.update(), testsupport::SimulatedCrash);
        if (c.beforeTheResume) run.scripted.writeFile(backup, testsupport::bytesOf(*c.beforeTheResume));
        const MachineState cut = run.state(true);
        run.scripted.clearTranscript();

        if (c.resumes) {
            EXPECT_EQ(run.update(), RunEnd::Completed);
            EXPECT_EQ(run.fixture.file("DadosFit.ant"), original);
            const std::string record = run.text("Renovex.log");
            EXPECT_NE(record.find("encontrado DadosFit.ant tamanho=14 "), std::string::npos) << record;
            EXPECT_NE(record.find("apagando DadosFit.ant tamanho=14 "), std::string::npos) << record;
        } else {
            EXPECT_EQ(run.update(), RunEnd::NothingDone);
            EXPECT_TRUE(anyBox(run, "DadosFit.ant está no lugar da cópia de DadosFit.lpd"));
            EXPECT_EQ(differences(run.state(true).files, cut.files), "");
        }
    }
}

}  // namespace
