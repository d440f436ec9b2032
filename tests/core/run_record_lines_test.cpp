// The run record's lines that the way back reads: set-aside files with the
// original's fingerprint, files made, the options and the start-up entry as
// the first run found them, and the way back's own progress.
#include <gtest/gtest.h>

#include "common/run_record.hpp"

namespace {

using renovex::parseRunRecord;
using renovex::RecordedUpdate;

TEST(RunRecordLines, SetAsideFilesKeepTheOriginalsFingerprint) {
    const RecordedUpdate recorded = parseRunRecord(
        "inicio renovex=1.2.1 data=05/03/2001 pasta=\"C:\\Loja\"\n"
        "guardando Lumitape.exe -> Lumitape110.bin tamanho=17 crc32=0a1b2c3d\n"
        "guardado Lumitape.exe -> Lumitape110.bin tamanho=17 crc32=0a1b2c3d\n"
        "guardando DadosMid.lpd -> DadosMid.ant tamanho=88 crc32=ffffffff\n"
        "ausente Config.ini\n"
        "guardado Velho.exe -> Velho.bin\n");
    // The two lines of Lumitape.exe, the intent and the rename done, fold into one entry, and the
    // absent file makes none: three entries from five lines.
    ASSERT_EQ(recorded.setAside.size(), 3u);
    const renovex::SetAsideFile& program = recorded.setAside.at("Lumitape.exe");
    EXPECT_EQ(program.backup, "Lumitape110.bin");
    EXPECT_EQ(program.original, (renovex::FileFingerprint{17, 0x0a1b2c3du}));
    EXPECT_TRUE(program.renamed);
    // Only the intent: the rename may not have happened.
    EXPECT_FALSE(recorded.setAside.at("DadosMid.lpd").renamed);
    EXPECT_EQ(recorded.setAside.at("DadosMid.lpd").original, (renovex::FileFingerprint{88, 0xffffffffu}));
    // An absent file counts as dealt with, just as a renamed one does. DadosMid.lpd is missing
    // here because only its intent was recorded.
    EXPECT_EQ(recorded.movedAside, (std::set<std::string>{"Lumitape.exe", "Config.ini", "Velho.exe"}));
    EXPECT_EQ(recorded.foundAbsent, (std::set<std::string>{"Config.ini"}));
    // A line without a fingerprint gives none (a zero one would pass for an empty file).
    EXPECT_FALSE(recorded.setAside.at("Velho.exe").original);
}

TEST(RunRecordLines, TheFirstReadingOfWhatWasThereHolds) {
    struct Case {
        const char* name;
        std::string text;
        // Empty means that the option was absent. Whether it was read at all is told by the next
        // field, since the two must not be confused.
        std::optional<std::string> printNote;
        bool printNoteRecorded;
        // Three answers: there before, not there before, or never recorded.
        std::optional<bool> startupEntry;
    };
    // In the row with a second run the option was first read as absent and later as "1". The first
    // answer stays, because the "1" is what the update itself wrote. In the last row "si" has no
    // line end, so the whole line is left out and is not taken for a "sim" or a "nao".
    const std::vector<Case> cases = {
        {"one run", "opcao-anterior ImpNotaVda valor=\"0\"\natalho-anterior nao\n", "0", true, false},
        {"absent option", "opcao-anterior ImpNotaVda ausente\natalho-anterior sim\n", std::nullopt, true, true},
        {"a second run read what the first wrote",
         "opcao-anterior ImpNotaVda ausente\natalho-anterior nao\nopcao-anterior ImpNotaVda valor=\"1\"\n"
         "atalho-anterior sim\n",
         std::nullopt, true, false},
        {"nothing read", "etapa opcoes\n", std::nullopt, false, std::nullopt},
        {"torn last line", "opcao-anterior ImpNotaVda valor=\"0\"\natalho-anterior si", "0", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedUpdate recorded = parseRunRecord("inicio renovex=1.2.1 data=05/03/2001\n" + c.text);
        EXPECT_EQ(recorded.previousOptions.count("ImpNotaVda") != 0, c.printNoteRecorded);
        // Looked up only when it is expected, since at() throws for a missing key and would end
        // the test before the other rows.
        if (c.printNoteRecorded) {
            EXPECT_EQ(recorded.previousOptions.at("ImpNotaVda"), c.printNote);
        }
        EXPECT_EQ(recorded.startupEntryBefore, c.startupEntry);
    }
}

TEST(RunRecordLines, TheWayBacksOwnLines) {
    const RecordedUpdate recorded = parseRunRecord(
        "inicio renovex=1.2.1 data=05/03/2001\n"
        "criado Memos.lpd\ncriado RegMemos.lpd\n"
        "etapa versao\n"
        "fim completo\n"
        "desfaz inicio data=06/03/2001\n"
        "desfaz restaurando DadosCli.lpd <- DadosCli.ant\n"
        "desfaz restaurado DadosCli.lpd\n"
        "desfaz restaurando Caixa.lpd <- Caixa.ant\n"
        "desfaz removido Memos.lpd\n"
        "desfaz opcao ImpNotaVda valor=\"0\"\n"
        "desfaz atalho removido\n"
        "desfaz versao removida\n"
        "desfaz fim incompleto\n");
    EXPECT_EQ(recorded.created, (std::set<std::string>{"Memos.lpd", "RegMemos.lpd"}));
    EXPECT_EQ(recorded.partsBegun, (std::set<std::string>{"versao"}));
    // The update's own end stays recorded: an unfinished way back does not take it away.
    EXPECT_TRUE(recorded.completed);
    EXPECT_TRUE(recorded.wayBack.started);
    EXPECT_FALSE(recorded.wayBack.completed);
    // A name stays here after it is restored. Caixa.lpd stands here but not among the restored,
    // and that difference shows a restore that was begun and not ended.
    EXPECT_EQ(recorded.wayBack.restoring, (std::set<std::string>{"DadosCli.lpd", "Caixa.lpd"}));
    EXPECT_EQ(recorded.wayBack.restored, (std::set<std::string>{"DadosCli.lpd"}));
    EXPECT_EQ(recorded.wayBack.removed, (std::set<std::string>{"Memos.lpd"}));
    // The option goes in by its name, the start-up entry and the version by fixed words, all in
    // one set.
    EXPECT_EQ(recorded.wayBack.settled, (std::set<std::string>{"ImpNotaVda", "atalho", "versao"}));
    // The counterpart of the unfinished end above: only "desfaz fim completo" closes the way back.
    EXPECT_TRUE(parseRunRecord("inicio x\ndesfaz inicio\ndesfaz fim completo\n").wayBack.completed);
}

}  // namespace
