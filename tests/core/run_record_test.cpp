// The run record's text: every event reads back exactly whatever its values
// hold, a torn or damaged line is left out (and never swallows the next
// one), names are accepted only in the role the update gives them, and the
// first reading of what was there before the update holds.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "record/record_format.hpp"
#include "record/run_record.hpp"
#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"

namespace {

namespace record = renovex::record;

// A part is marked begun and done only as the vocabulary names it: no text
// stands for one, so a made-up key does not build.
static_assert(!std::is_constructible_v<renovex::PartKey, std::string>);
// Asked apart from the string, because a constructor that took a plain literal would pass the
// check above.
static_assert(!std::is_constructible_v<renovex::PartKey, const char*>);
// These two ask for the implicit conversion, so a caller can hand over a part or a converted file
// where a key is expected, without naming the key's type.
static_assert(std::is_convertible_v<renovex::UpdatePart, renovex::PartKey>);
static_assert(std::is_convertible_v<renovex::ConvertedFile, renovex::PartKey>);
using renovex::FileFingerprint;
using renovex::RecordedUpdate;

// Every line gets its line end, the last one too; without it the last event would be read as a
// torn tail and left out.
std::string linesOf(const std::vector<record::Event>& events) {
    std::string text;
    for (const record::Event& event : events) text += record::format(event) + "\n";
    return text;
}

// The events pass through their text on the way, so the fold sees what a later run would read from
// the file. An event the parser refuses would be missing here without a word.
RecordedUpdate recordedFrom(const std::vector<record::Event>& events) {
    return renovex::foldEvents(record::parseRecord(linesOf(events)).events);
}

// Values an operator's machine can hand the record: quotes, backslashes,
// NUL, line ends, code-page bytes, very long texts, text that looks like a
// line of its own.
std::vector<std::string> hostileValues() {
    // The version with NULs is given its length, 5 + 3 = 8, so that the trailing zeros are part of
    // the value. The last text would turn into two lines of its own if its line end were written
    // raw.
    return {"",
            "1.1.0",
            std::string("1.1.0\0\0\0", 8),
            "a \"quoted\" word",
            "C:\\Arquivos de Programas\\Lúmitape",
            "line one\r\nline two\n",
            "tab\there \\x41 \\0 \\\" \\",
            "\x01\x7f\xff\xe9",
            std::string(100000, 'x') + "\"",
            "valor=\"1\" erros-ignorados=9",
            "fim completo [00000000]\ninicio data=x pasta=y"};
}

TEST(RunRecordText, EveryEventReadsBackExactlyWithAnyValue) {
    // A length beyond 32 bits, so a reader that narrowed it would not give it back.
    const FileFingerprint some{123456789012, 0xdeadbeefu};
    for (const std::string& value : hostileValues()) {
        // Cut to 40 characters, so that a failure with the text of 100001 characters stays
        // readable.
        SCOPED_TRACE(testing::PrintToString(value.substr(0, 40)));
        // Only free fields take the value. File and part names stay fixed, since a name outside
        // its role is refused whatever its quoting. Optional fields come both filled and empty,
        // and with the value "" that also proves an empty text distinct from none. The
        // VirtualStore folder gets "C:\\" in front because an empty folder is refused.
        const std::vector<record::Event> events = {
            record::Inicio{value, value, value},
            record::Inicio{"05/03/2001", value, std::nullopt},
            record::Etapa{"programa"},
            record::Feito{"DadosCli.lpd"},
            record::Passe{"DadosCli.lpd", "DadosCli.ant", 17, 8, std::nullopt},
            record::Passe{"DadosCli.lpd", "DadosCli.lpd", 0, 0, some},
            record::Encontrado{"DadosCli.ant", some},
            record::Gravado{"Lumitape.exe", some},
            record::Cortada{},
            record::DesfazMantido{"DadosCli.lpd", "DadosCli.lpd.depois"},
            record::Convertido{"Caixa.lpd", {0, 0}, some, 3},
            record::Apagando{"Lumitape110.bin", some},
            record::Apagando{"DadosCli.ant", std::nullopt},
            record::Guardando{"Lumitape.exe", "Lumitape110.bin", some},
            record::Ausente{"Config.ini"},
            record::Criado{"Memos.lpd"},
            record::ValorAnterior{"opcoes", "ImpNotaVda", value},
            record::ValorAnterior{"opcoes", "ImpNotaVdaCli", std::nullopt},
            record::AtalhoAnterior{true},
            record::Erro{value, value},
            record::Fim{record::Fim::How::Incompleto, {"DadosCli.lpd", "versao"}, 2},
            record::Fim{record::Fim::How::ComErros, {}, 1},
            record::Fim{record::Fim::How::Completo, {}, 0},
            record::Fim{record::Fim::How::Anulado, {}, 0},
            record::Resumo{value},
            record::Espaco{62914560, 1048576},
            record::Espaco{0, std::nullopt},
            record::Espaco{std::nullopt, std::nullopt},
            record::EmUso{"DadosCli.lpd"},
            record::EmUso{"Lumitape110.bin"},
            record::EmUso{"Caixa.x", true},
            record::DesfazInicio{value},
            record::DesfazRestaurando{"Config.ini", "Config.ant"},
            record::DesfazRestaurado{"Caixa.lpd"},
            record::DesfazRemovido{"Lumitape.ex_"},
            record::DesfazRemovido{"DadosLoc.ant"},
            record::DesfazRemovido{"Caixa.x"},
            record::DesfazAusente{"FitaSelo.lpd"},
            record::DesfazValor{"opcoes", "ImpNotaVda", value},
            record::DesfazValor{"opcoes", "ImpNotaVda", std::nullopt},
            record::DesfazAtalho{},
            record::DesfazVersao{value},
            record::DesfazVersao{std::nullopt},
            record::DesfazErro{value, "Ignorar"},
            record::DesfazFim{record::DesfazFim::How::Completo},
            record::DesfazFim{record::DesfazFim::How::Anulado},
            record::VirtualStore{"C:\\" + value, value},
            record::Virtual{"DadosCli.lpd", some, FileFingerprint{0, 0}},
            record::Virtual{"Memos.lpd", some, std::nullopt},
            record::VirtualAntigo{"DadosCli.lpd", some},
            record::DesfazVirtualDepois{"DadosLoc.lpd"},
            record::Operador{value, true, false},
            record::Operador{value, false, true},
            record::VersaoVirtualAnterior{value},
            record::VersaoVirtualAnterior{std::nullopt},
            record::Etapa{"virtualstore"},
            record::Feito{"virtualstore-fim"},
            record::DesfazVirtual{"Config.ini"},
            record::DesfazVersaoVirtual{value},
            record::DesfazVersaoVirtual{std::nullopt},
        };
        for (const record::Event& event : events) {
            const std::string line = record::format(event);
            // The record is cut into lines at this character, so a raw one inside a value would
            // split the event into two damaged lines.
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
            EXPECT_EQ(line.find('\0'), std::string::npos) << line;
            // The line is read on its own first, so a failure names the event. The whole record
            // read below adds the cutting into lines.
            EXPECT_EQ(record::parse(line), event) << line.substr(0, 200);
        }
        const record::ParsedRecord parsed = record::parseRecord(linesOf(events));
        EXPECT_EQ(parsed.events, events);
        // With one event on each line, nothing may be counted as rejected, even where the events
        // come out right.
        EXPECT_EQ(parsed.rejectedLines, 0);
    }
}

// The values a part sets outside the folder take their lines' words from
// the part: records already written read the same.
TEST(RunRecordText, ValuesOutsideTheFolderKeepTheirLines) {
    // The expected text is spelled out, because a change made in the writer and the parser alike
    // would pass a round trip and still leave records already on disk unreadable. A plain 0 stands
    // bare, and "1 2" needs its quotes.
    const std::pair<record::Event, std::string> cases[] = {
        {record::ValorAnterior{"opcoes", "ImpNotaVda", "0"}, "opcao-anterior ImpNotaVda valor=0"},
        {record::ValorAnterior{"opcoes", "ImpNotaVdaCli", std::nullopt}, "opcao-anterior ImpNotaVdaCli ausente"},
        {record::DesfazValor{"opcoes", "ImpNotaVda", "1 2"}, "desfaz opcao ImpNotaVda valor=\"1 2\""},
        {record::DesfazValor{"opcoes", "ImpNotaVdaCli", std::nullopt}, "desfaz opcao ImpNotaVdaCli removida"},
    };
    for (const auto& [event, text] : cases) {
        const std::string line = record::format(event);
        // The checksum is cut off at the last " [", so a bracket inside a value would not shorten
        // the text.
        EXPECT_EQ(line.substr(0, line.rfind(" [")), text);
        EXPECT_EQ(record::parse(line), event) << line;
    }
    // A name the part does not set, or a word of the other line, is foreign.
    const std::vector<std::vector<std::string>> foreign = {
        {"opcao-anterior", "Versao", "ausente"},
        {"desfaz", "opcao", "ImpNotaVda", "ausente"},
        {"opcao-anterior", "ImpNotaVda", "removida"},
    };
    for (const std::vector<std::string>& words : foreign) {
        // The writer closes the line with its own sound checksum, which leaves the words as the
        // only cause for the refusal.
        record::LineWriter writer;
        for (const std::string& word : words) writer.word(word);
        EXPECT_FALSE(record::parse(writer.closed()).has_value()) << writer.closed();
    }
    // A part that has no such value is refused when the line is written, before a line that no
    // reader would accept can reach the record.
    EXPECT_THROW(record::format(record::ValorAnterior{"atalho", "x", std::nullopt}), std::invalid_argument);
}

TEST(RunRecordText, DamagedAndForeignLinesAreLeftOut) {
    const std::string good = record::format(record::Criado{"Memos.lpd"});
    std::string flipped = good;
    // One letter of the event's name changes and the checksum stays, so the two no longer agree.
    flipped[2] = 'X';
    // In the row cut inside the checksum the closing bracket and the last two digits are gone, and
    // the six digits left are not accepted as a sum.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no checksum", "criado Memos.lpd"},
        {"a byte changed", flipped},
        {"cut inside the checksum", good.substr(0, good.size() - 3)},
        {"unknown event", record::format(record::Resumo{"x"}).replace(0, 6, "ruido ")},
        {"an old line of text", "fim completo"},
        {"an empty checksum body", " [00000000]"},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(record::parse(line).has_value());
        // The damaged line goes before a sound one, to show that it is dropped alone: one rejected
        // line, and the event after it still read.
        const record::ParsedRecord parsed = record::parseRecord(line + "\n" + good + "\n");
        EXPECT_EQ(parsed.rejectedLines, 1);
        EXPECT_EQ(parsed.events, (std::vector<record::Event>{record::Criado{"Memos.lpd"}}));
    }
}

// A name read from the record is the update's own, in its own role: no
// record can lead a run outside the folder, or make the way back delete a
// data file as if the update had made it.
TEST(RunRecordText, NamesOutsideTheirRoleAreRejected) {
    const FileFingerprint some{10, 1};
    // Several rows are near twins of events that read back above. Lumitape110.bin may be deleted
    // but Lumitape.exe may not, DadosCli.lpd may be kept as DadosCli.lpd.depois but not under the
    // name of DadosDep.lpd, and Config.ini may be put back as virtualized but DadosCli.ant may
    // not.
    const std::vector<std::pair<const char*, record::Event>> foreign = {
        {"a data file as made", record::Criado{"DadosCli.lpd"}},
        {"a path outside", record::Criado{"../outside.txt"}},
        {"an absolute path", record::Criado{"C:\\Windows\\win.ini"}},
        {"a file made elsewhere", record::DesfazRemovido{"DadosCli.lpd"}},
        {"a file the update never converts, absent again", record::DesfazAusente{"DadosMid.lpd"}},
        {"an unknown conversion", record::Passe{"Outro.lpd", "Outro.lpd", 0, 0, std::nullopt}},
        {"a conversion from a stranger", record::Passe{"DadosCli.lpd", "DadosDep.ant", 0, 0, std::nullopt}},
        {"an old backup that is a data file", record::Encontrado{"DadosCli.lpd", some}},
        {"a written file the update never writes", record::Gravado{"DadosCli.lpd", some}},
        {"a file kept under another's name", record::DesfazMantido{"DadosCli.lpd", "DadosDep.lpd"}},
        {"a file kept outside the folder", record::DesfazMantido{"DadosCli.lpd", "..\\DadosCli.lpd.depois"}},
        {"a backup under another name", record::Guardando{"Lumitape.exe", "DadosCli.ant", some}},
        {"an original to delete", record::Apagando{"Lumitape.exe", some}},
        {"a foreign option", record::ValorAnterior{"opcoes", "Senha", "x"}},
        {"a foreign restore", record::DesfazRestaurando{"DadosCli.lpd", "..\\DadosCli.ant"}},
        {"a foreign part", record::Feito{"tudo"}},
        {"a file the update never touches in use", record::EmUso{"Renovex.log"}},
        {"a path in use outside", record::EmUso{"..\\DadosCli.lpd"}},
        {"a path not checked outside", record::EmUso{"..\\DadosCli.lpd", true}},
        {"a negative space", record::Espaco{-1, 10}},
        {"a virtualized path outside", record::Virtual{"..\\DadosCli.lpd", some, std::nullopt}},
        {"a virtualized file the update never touches", record::Virtual{"Renovex.log", some, some}},
        {"a backup put back as virtualized", record::DesfazVirtual{"DadosCli.ant"}},
        {"no VirtualStore folder", record::VirtualStore{"", "LOJA\\maria"}},
    };
    for (const auto& [name, event] : foreign) {
        SCOPED_TRACE(name);
        // The writer does not check the role: it gives each of these a line with a sound checksum,
        // and it is the parser that has to refuse it. The check stands on the reading side because
        // the record's text can come from elsewhere.
        EXPECT_FALSE(record::parse(record::format(event)).has_value());
    }
}

TEST(RunRecordText, ATornLineIsEndedBeforeTheNextAppend) {
    testsupport::ScriptedPlatform scripted;
    const std::string folder = "C:\\Loja";
    scripted.makeFolder(folder);
    const std::string first = record::format(record::Inicio{"05/03/2001", folder, std::nullopt}) + "\n";
    // The first 20 characters, with neither checksum nor line end, as a write cut short would
    // leave them.
    const std::string torn = record::format(record::Convertido{"DadosCli.lpd", {10, 2}, {8, 3}, 0}).substr(0, 20);
    scripted.writeFile(folder + "\\Renovex.log", testsupport::bytesOf(first + torn));

    renovex::RunRecord record(scripted.platform(), renovex::InstallationFolder(folder));
    const RecordedUpdate& before = record.read();
    EXPECT_EQ(before.runs, 1);
    // The torn line said that a conversion was done. Taking it at its word would give a
    // fingerprint that was never fully written.
    EXPECT_TRUE(before.conversions.empty());
    // This one write puts three things into the file: the line end that closes the torn text, the
    // Cortada mark and then the new start. Without the line end the start would run on from the
    // torn text, and both would be lost as one bad line.
    record.write(record::Inicio{"06/03/2001", folder, "1.1.0"});

    const testsupport::Bytes text = scripted.readFile(folder + "\\Renovex.log");
    const record::ParsedRecord parsed = record::parseRecord(std::string(text.begin(), text.end()));
    EXPECT_EQ(parsed.rejectedLines, 1);  // the torn line, on its own
    // The tail is whole again, since the new start ends with its own line end.
    EXPECT_FALSE(parsed.tornTail);
    EXPECT_EQ(parsed.damagedLine, std::nullopt);  // marked as torn, so no damage
    ASSERT_EQ(parsed.events.size(), 3u);
    EXPECT_EQ(parsed.events[1], (record::Event{record::Cortada{}}));
    EXPECT_EQ(parsed.events[2], (record::Event{record::Inicio{"06/03/2001", folder, "1.1.0"}}));
    // A fresh object reads the file from the start, so the count of 2 comes from the text and not
    // from anything the writer kept in memory. The torn line between the two starts does not hide
    // the second.
    EXPECT_EQ(renovex::RunRecord(scripted.platform(), renovex::InstallationFolder(folder)).read().runs, 2);
}

// A line that fails its checksum is damage wherever it stands, unless it is
// the torn last line or a later run marked it as torn; the first one is named.
TEST(RunRecordText, ADamagedLineIsFoundWhereverItStands) {
    const std::string inicio = record::format(record::Inicio{"05/03/2001", "C:\\Loja", std::nullopt}) + "\n";
    const std::string passe = record::format(record::Passe{"DadosCli.lpd", "DadosCli.lpd", 0, 0, {}}) + "\n";
    const std::string feito = record::format(record::Feito{"DadosCli.lpd"}) + "\n";
    const std::string cortada = record::format(record::Cortada{}) + "\n";
    std::string flipped = passe;
    // The flipped bit always changes the byte, while the length and the line end stay, so the line
    // is still cut in the same place and fails only its checksum.
    flipped[3] ^= 0x20;
    // Half of a line without its line end. The rows decide whether it stays the tail or is ended
    // by a later run.
    const std::string torn = passe.substr(0, passe.size() / 2);
    struct Case {
        const char* name;
        std::string text;
        // The number of the first damaged line, counted from 1, or empty when nothing counts as
        // damage.
        std::optional<int> damaged;
    };
    const std::vector<Case> cases = {
        {"intact", inicio + passe + feito, std::nullopt},
        {"first line changed", flipped + inicio + feito, 1},
        {"middle line changed", inicio + flipped + feito, 2},
        {"last whole line changed", inicio + feito + flipped, 3},
        {"torn last line", inicio + feito + torn, std::nullopt},
        {"torn line ended and marked by a later run", inicio + torn + "\n" + cortada + inicio, std::nullopt},
        {"torn line ended without the mark", inicio + torn + "\n" + inicio, 2},
        {"a mark after a sound line explains nothing else", inicio + cortada + flipped + feito, 3},
        {"two damaged lines: the first is named", inicio + flipped + feito + flipped, 2},
        {"line ends of Windows", inicio.substr(0, inicio.size() - 1) + "\r\n" + flipped, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record::parseRecord(c.text).damagedLine, c.damaged);
    }
}

TEST(RunRecordText, TheFirstReadingOfWhatWasThereHolds) {
    // Two runs with different answers to the same questions. What was there before the update is
    // taken from the first run, since the second reads what the update wrote. The state of the
    // work, such as the last start and the last conversion, is taken from the second.
    const RecordedUpdate recorded = recordedFrom({
        record::Inicio{"05/03/2001", "C:\\Loja", std::string("1.1.0\0", 6)},
        record::ValorAnterior{"opcoes", "ImpNotaVda", "0"},
        record::AtalhoAnterior{false},
        record::Guardando{"Lumitape.exe", "Lumitape110.bin", {17, 0x0a1b2c3du}},
        record::Passe{"DadosCli.lpd", "DadosCli.lpd", 0, 0, std::nullopt},
        record::Convertido{"DadosCli.lpd", {375, 1}, {347, 7}, 1},
        // A later run reads what the first one wrote, and starts over.
        record::Inicio{"06/03/2001", "C:\\Loja", "1.2.1"},
        record::ValorAnterior{"opcoes", "ImpNotaVda", "1"},
        record::AtalhoAnterior{true},
        record::Guardando{"Lumitape.exe", "Lumitape110.bin", {99, 9}},
        record::Passe{"DadosCli.lpd", "DadosCli.ant", 5, 8, std::nullopt},
        record::Convertido{"DadosCli.lpd", {375, 1}, {347, 9}, 0},
    });
    EXPECT_EQ(recorded.runs, 2);
    // The version keeps its trailing NUL, 5 + 1 = 6 characters, and the second run's 1.2.1 does
    // not replace it.
    EXPECT_EQ(recorded.previousVersion, std::string("1.1.0\0", 6));
    EXPECT_EQ(recorded.previousValues.at(renovex::OutsideValue{"opcoes", "ImpNotaVda"}), "0");
    // An empty optional is not equal to false, so this also proves that the answer was recorded.
    EXPECT_EQ(recorded.startupEntryBefore, false);
    // The second Guardando names 99 bytes under the same name. Had it won, the update's own
    // program would pass for the original.
    EXPECT_EQ(recorded.setAside.at("Lumitape.exe"), (FileFingerprint{17, 0x0a1b2c3du}));
    const renovex::RecordedConversion& clients = recorded.conversions.at("DadosCli.lpd");
    EXPECT_EQ(clients.original, (FileFingerprint{375, 1}));
    // Asserted before it is opened, since the lines below read through it.
    ASSERT_TRUE(clients.lastStart);
    EXPECT_EQ(clients.lastStart->from, "DadosCli.ant");
    // The memo length follows the last start, 5 and not the first run's 0, because a redo takes
    // the memo store back to where that start found it.
    EXPECT_EQ(clients.lastStart->memoTexts, 5);
    ASSERT_TRUE(clients.converted);
    // The checksum 9 comes from the second conversion. The first, with 7 and one ignored error, no
    // longer describes the file.
    EXPECT_EQ(clients.converted->converted, (FileFingerprint{347, 9}));
}

// Either order: a recorded original outweighs "absent", which would have the
// way back delete the file.
TEST(RunRecordText, AFileSetAsideIsNeverTakenForOneFoundAbsent) {
    const FileFingerprint original{12, 0x5eed5eedu};
    for (const bool absentFirst : {true, false}) {
        // Both are declared as the general event type, so that the vector below is deduced as a
        // list of events; two different event types would not build.
        const record::Event absent = record::Ausente{"Config.ini"};
        const record::Event setAside = record::Guardando{"Config.ini", "Config.ant", original};
        const RecordedUpdate recorded =
            recordedFrom(absentFirst ? std::vector{absent, setAside} : std::vector{setAside, absent});
        // The absence must go also when it was recorded first, so the fold has to take the name
        // out again when the original is set aside, and not only decline to add it.
        EXPECT_EQ(recorded.foundAbsent.count("Config.ini"), 0u) << absentFirst;
        EXPECT_EQ(recorded.setAside.at("Config.ini"), original) << absentFirst;
    }
}

TEST(RunRecordText, TheWayBacksOwnEvents) {
    // The run ends complete, and a way back begins after it that does not finish. Both ends are in
    // one record and must not be mixed up.
    const RecordedUpdate recorded = recordedFrom({
        record::Inicio{"05/03/2001", "C:\\Loja", std::nullopt},
        record::Criado{"Memos.lpd"},
        record::Etapa{"versao"},
        record::Fim{record::Fim::How::Completo, {}, 0},
        record::DesfazInicio{"06/03/2001"},
        record::DesfazRestaurando{"DadosCli.lpd", "DadosCli.ant"},
        record::DesfazRestaurado{"DadosCli.lpd"},
        record::DesfazRemovido{"Memos.lpd"},
        record::DesfazValor{"opcoes", "ImpNotaVda", "0"},
        record::DesfazAtalho{},
        record::DesfazVersao{std::nullopt},
        record::DesfazFim{record::DesfazFim::How::Incompleto},
    });
    // Still true after the way back's unfinished end, which has a flag of its own below.
    EXPECT_TRUE(recorded.completed);
    EXPECT_FALSE(recorded.previousVersion.has_value());
    EXPECT_TRUE(recorded.wayBack.started);
    EXPECT_FALSE(recorded.wayBack.completed);
    // Restoring keeps the name after the file is restored, so a file still under way is one that
    // is here and not in the next set.
    EXPECT_EQ(recorded.wayBack.restoring, (std::set<std::string>{"DadosCli.lpd"}));
    EXPECT_EQ(recorded.wayBack.restored, (std::set<std::string>{"DadosCli.lpd"}));
    EXPECT_EQ(recorded.wayBack.removed, (std::set<std::string>{"Memos.lpd"}));
    // Keyed by the part and the name together, so equal names in two parts would stay apart.
    EXPECT_EQ(recorded.wayBack.valuesPutBack, (std::set<renovex::OutsideValue>{{"opcoes", "ImpNotaVda"}}));
    EXPECT_TRUE(recorded.wayBack.startupEntryRemoved);
    // The event carried no version, because none was there before the update. Going back to none
    // counts as put back too.
    EXPECT_TRUE(recorded.wayBack.versionPutBack);
    // The version in the VirtualStore is put back by an event of its own, so the ordinary
    // version's event must not mark it as done.
    EXPECT_FALSE(recorded.wayBack.virtualVersionPutBack);
}

}  // namespace
