// The summary at the end of an update, on a generated installation: each
// converted file with its records (old → new record length), the memos, the
// backups, the new program, the version and where the record is; shown once
// after the final box and written at the end of the run record.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "record/record_events.hpp"
#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "sequence_fixture.hpp"
#include "support/failure_script.hpp"

namespace run_summary_test {
namespace {

using platform::Answer;
using renovex::RunEnd;
using testsupport::Bytes;
using testsupport::SequenceFixture;

// Generated once and then shared, so the files each case writes to disk are the same ones
// recordsOf measures.
const std::vector<sample::SampleFile>& installation() {
    static const auto files = sample::makeInstallation(20261215, 37);
    return files;
}

// The count comes from the old file's size, not from the program: size divided by old record
// length, to the nearest whole number. With 950 bytes and 375 a record, 2.53 gives 3. A file that
// holds one record gives 1 before the lookup, so it need not be among the generated ones.
std::size_t recordsOf(const renovex::ConvertedFile& file) {
    if (file.records == renovex::RecordsIn::One) return 1;
    for (const auto& f : installation()) {
        if (f.name == file.name) {
            return static_cast<std::size_t>(
                std::nearbyint(static_cast<double>(f.bytes.size()) / static_cast<double>(file.oldLength)));
        }
    }
    throw std::runtime_error(std::string("no generated ") + file.name);
}

// Chosen by the box's text before its buttons, because the number of boxes differs between cases
// and one queue of answers would not fit them all. A box that matches nothing, such as an error
// box with Abort, Retry and Ignore, throws instead of getting a made-up answer.
Answer asAnOperatorWould(const platform::MessageBox& box) {
    if (box.text.find("inicie sempre") != std::string::npos) return Answer::Yes;
    if (box.text.find("A atualização anterior") != std::string::npos) return Answer::Yes;
    if (box.buttons == platform::Buttons::Ok || box.buttons == platform::Buttons::OkCancel) return Answer::Ok;
    throw std::runtime_error("unexpected box: " + box.text);
}

struct SummaryCase {
    const char* name;
    std::function<void(SequenceFixture&)> run;  // ends with the run whose summary counts
    bool programReplaced;
    const char* versionBefore;  // as the summary gives it
};

TEST(RunSummary, TellsWhatTheUpdateDidFromItsRecordAndFiles) {
    const auto complete = [](SequenceFixture& f) {
        EXPECT_EQ(renovex::runUpdateSequence(f.scripted.platform()), RunEnd::Completed);
    };
    const std::vector<SummaryCase> cases = {
        {"uninterrupted", complete, true, "1.1.0"},
        {"finished by a second run after a cut",
         [&](SequenceFixture& f) {
             // The first run is cut off by the simulated crash. The second has to finish from what
             // is on disk, and its summary must equal the uninterrupted one, with 1.1.0 still as
             // the version before.
             f.scripted.crashOn("rename", "", 7);
             EXPECT_THROW(renovex::runUpdateSequence(f.scripted.platform()), testsupport::SimulatedCrash);
             complete(f);
         },
         true, "1.1.0"},
        {"expansion failed, no version before",
         [](SequenceFixture& f) {
             // This runs after the loop has set 1.1.0, so the empty value replaces it and the
             // summary must say "nenhuma".
             f.scripted.setRegistryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão",
                                         platform::kRegString, {});
             // Takes the place of the fixture's handler, which writes the new program and returns
             // -1. Here nothing is written and 1 comes back.
             f.scripted.onProcess([](const std::string&) { return 1; });
             EXPECT_EQ(renovex::runUpdateSequence(f.scripted.platform()), RunEnd::Incomplete);
         },
         false, "nenhuma"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceFixture fixture;
        sample::writeInstallation(fixture.scripted.hostPath(SequenceFixture::kFolder), installation(), true);
        fixture.scripted.writeFile(fixture.path("DadosMid.lpd"), testsupport::bytesOf("midias antigas"));
        fixture.scripted.setRegistryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão",
                                          platform::kRegString, testsupport::bytesOf("1.1.0"));
        fixture.scripted.answerWith(asAnOperatorWould);
        c.run(fixture);

        std::vector<std::string> expected;
        std::string backups;
        for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
            backups += file.backup() + ", ";
            const std::size_t records = recordsOf(file);
            expected.push_back(std::string(file.name) + ": " + std::to_string(records) +
                               (records == 1 ? " registro (" : " registros (") + std::to_string(file.oldLength) + " → " +
                               std::to_string(file.newLength) + " bytes)");
        }
        // RegMemos.lpd takes eight bytes a memo, so 320 bytes would be 40 memos. The lower bound
        // keeps this line from being tested on a nearly empty set.
        const std::size_t memos = fixture.file("RegMemos.lpd").size() / 8;
        EXPECT_GT(memos, 30u);
        expected.push_back("Memos guardados: " + std::to_string(memos) + " (Memos.lpd e RegMemos.lpd)");
        // The installation has no Config.ini to set aside.
        expected.push_back("Cópias de segurança (" + std::to_string(renovex::kConvertedFiles.size() + 2) +
                           "): " + backups + "Lumitape110.bin, DadosMid.ant");
        // Only this line depends on the program's replacement; the backups line above names
        // Lumitape110.bin even when the expansion failed.
        if (c.programReplaced) expected.push_back("Programa novo: Lumitape.exe (o anterior está em Lumitape110.bin)");
        // The version is registered as 1.2.1 even in the case that ends incomplete.
        expected.push_back(std::string("Versão registrada: 1.2.1 (antes: ") + c.versionBefore + ")");
        expected.push_back("Registro da atualização: " + fixture.path("Renovex.log"));

        std::string shown = "Resumo da atualização:";
        for (const std::string& line : expected) shown += "\n  " + line;
        EXPECT_EQ(fixture.scripted.summaries().back(), shown);
        // After the final box, once per run that reached its end.
        const auto& transcript = fixture.scripted.transcript();
        // The transcript keeps the summary as one line, so its line feeds are escaped before the
        // search. The range below stops at the summary, so a final box counts only if it came
        // earlier.
        const auto summary = std::find(transcript.begin(), transcript.end(),
                                       "summary: " + testsupport::escapeLineFeeds(shown));
        ASSERT_NE(summary, transcript.end());
        EXPECT_TRUE(std::any_of(transcript.begin(), summary,
                                [](const std::string& line) { return line.starts_with("box: Atualização terminada") ||
                                                                     line.starts_with("box: A atualização NÃO"); }));

        std::string closing;
        for (const std::string& line : expected) closing += renovex::record::format(renovex::record::Resumo{line}) + "\n";
        const Bytes record = fixture.file("Renovex.log");
        const std::string text(record.begin(), record.end());
        EXPECT_TRUE(text.ends_with(closing)) << text;
        EXPECT_NE(text.find("\nfim "), std::string::npos);
        // The summary block must follow the last end event, which rfind picks even if the record
        // holds an earlier one.
        EXPECT_LT(text.rfind("\nfim "), text.size() - closing.size());
    }
}

}  // namespace
}  // namespace run_summary_test
