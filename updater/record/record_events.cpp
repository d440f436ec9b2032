/*
 * Turns the events of a run's record into single lines of text and back. format takes the type the
 * variant holds, writes its keyword and then lets that type's codec add words and key=value
 * fields. parse goes the other way: it opens a line, compares its first one or two words with the
 * keywords, and gives the rest to the matching reader, which answers with nothing when the word
 * count or a required field is wrong. parseRecord runs parse over a whole record and tells a line
 * marked as torn from a damaged one. A change to a writer needs the same change in its reader.
 */
#include "record/record_events.hpp"

#include <array>
#include <stdexcept>
#include <utility>

#include "record/record_format.hpp"
#include "common/update_files.hpp"

namespace renovex::record {

namespace {

// Turns the null pointer that stands for a missing key into an empty optional, so that a missing
// key is not mistaken for an empty text and the event owns its copy.
std::optional<std::string> optionalValue(const LineReader& line, const char* key) {
    if (const std::string* value = line.value(key)) return *value;
    return std::nullopt;
}

// One codec per event: its keyword, its writer and its reader.
template <class T>
struct Codec;

template <>
struct Codec<Inicio> {
    static constexpr const char* keyword = "inicio";
    static void write(const Inicio& e, LineWriter& line) {
        // This value is not read back: the reader below asks for the other keys alone, so a start
        // line with a different value here is still accepted.
        line.value("renovex", kNewVersion);
        line.value("data", e.date);
        line.value("pasta", e.folder);
        // The key is left out altogether when there was no earlier version; its absence is what
        // reads back as an empty optional.
        if (e.previousVersion) line.value("versao-anterior", *e.previousVersion);
    }
    static std::optional<Inicio> read(const LineReader& line) {
        const std::string* date = line.value("data");
        const std::string* folder = line.value("pasta");
        // The keyword is already dropped and key=value fields do not count as words, so a
        // well-formed start line has a word count of 0 here.
        if (date == nullptr || folder == nullptr || line.wordCount() != 0) return std::nullopt;
        return Inicio{*date, *folder, optionalValue(line, "versao-anterior")};
    }
};

// Etapa and Feito both hold one part name, so they inherit this pair of functions and add just
// their keyword.
template <class Part>
struct PartCodec {
    static void write(const Part& e, LineWriter& line) { line.word(e.part); }
    static std::optional<Part> read(const LineReader& line) {
        const std::string* part = line.word(0);
        // The null test comes first because a line without words has no word(0) to dereference. A
        // part name that isUpdatePart does not know rejects the whole line.
        if (part == nullptr || line.wordCount() != 1 || !isUpdatePart(*part)) return std::nullopt;
        return Part{*part};
    }
};
template <>
struct Codec<Etapa> : PartCodec<Etapa> {
    static constexpr const char* keyword = "etapa";
};
template <>
struct Codec<Feito> : PartCodec<Feito> {
    static constexpr const char* keyword = "feito";
};

// Example: name X, from X, 12 memo texts and index 3 become "passe X de=X memos=12 indice=3", with
// the source's fingerprint added when there is one.
template <>
struct Codec<Passe> {
    static constexpr const char* keyword = "passe";
    static void write(const Passe& e, LineWriter& line) {
        line.word(e.name);
        line.value("de", e.from);
        line.number("memos", e.memoTexts);
        line.number("indice", e.memoIndex);
        if (e.source) line.fingerprint(*e.source);
    }
    static std::optional<Passe> read(const LineReader& line) {
        const std::string* name = line.word(0);
        const std::string* from = line.value("de");
        const auto texts = line.number("memos");
        const auto index = line.number("indice");
        if (name == nullptr || line.wordCount() != 1 || from == nullptr || !texts || !index) {
            return std::nullopt;
        }
        const ConvertedFile* file = convertedFileNamed(*name);
        // The origin may be the file itself or that file's own backup, nothing else. The null test
        // on file has to precede the call to backup().
        if (file == nullptr || (*from != *name && *from != file->backup())) return std::nullopt;
        // Zero is a valid count and a valid index; negative numbers are refused.
        if (*texts < 0 || *index < 0) return std::nullopt;
        const auto source = line.fingerprint();
        // The source may be missing, but not half there: with "tamanho" present and "crc32"
        // missing, the fingerprint cannot be had, and the line is refused instead of passing for
        // one without a source.
        if (!source && (line.value("tamanho") != nullptr || line.value("crc32") != nullptr)) return std::nullopt;
        return Passe{*name, *from, *texts, *index, source};
    }
};

// The line carries two fingerprints. Fields are found by key and not by place, so the second one's
// keys take the prefix "novo-"; without it the reader could not tell "tamanho" of the original
// from that of the converted file.
template <>
struct Codec<Convertido> {
    static constexpr const char* keyword = "convertido";
    static void write(const Convertido& e, LineWriter& line) {
        line.word(e.name);
        line.fingerprint(e.original);
        line.word("->");
        line.fingerprint(e.converted, "novo-");
        line.number("falhas", e.failures);
    }
    static std::optional<Convertido> read(const LineReader& line) {
        const std::string* name = line.word(0);
        const auto original = line.fingerprint();
        const auto converted = line.fingerprint("novo-");
        const auto failures = line.number("falhas");
        // Keep the word count first: with exactly 2 words, both word(1) and name can be
        // dereferenced further along. The upper bound keeps the later cast to int in range;
        // 2500000000, for one, would not fit a 32-bit int and is refused here.
        if (line.wordCount() != 2 || *line.word(1) != "->" || !original || !converted || !failures ||
            *failures < 0 || *failures > 1'000'000'000 || convertedFileNamed(*name) == nullptr) {
            return std::nullopt;
        }
        return Convertido{*name, *original, *converted, static_cast<int>(*failures)};
    }
};

template <>
struct Codec<Apagando> {
    static constexpr const char* keyword = "apagando";
    static void write(const Apagando& e, LineWriter& line) {
        line.word(e.name);
        // The fingerprint is optional: without it the line holds just the name, and reading it
        // back gives an event whose fingerprint is empty.
        if (e.fingerprint) line.fingerprint(*e.fingerprint);
    }
    static std::optional<Apagando> read(const LineReader& line) {
        const std::string* name = line.word(0);
        if (name == nullptr || line.wordCount() != 1 || !isDeletableName(*name)) return std::nullopt;
        return Apagando{*name, line.fingerprint()};
    }
};

template <>
struct Codec<Guardando> {
    static constexpr const char* keyword = "guardando";
    static void write(const Guardando& e, LineWriter& line) {
        line.word(e.name);
        line.word("->");
        line.word(e.backup);
        line.fingerprint(e.original);
    }
    static std::optional<Guardando> read(const LineReader& line) {
        const std::string* name = line.word(0);
        const std::string* arrow = line.word(1);
        const std::string* backup = line.word(2);
        const auto original = line.fingerprint();
        // Three words guarantee that name, arrow and backup are not null, so the count must be
        // tested before they are used. The names are also checked as a pair: a known file next to
        // another file's backup name is refused.
        if (line.wordCount() != 3 || *arrow != "->" || !original || setAsideFileNamed(*name) == nullptr ||
            !isBackupPair(*name, *backup)) {
            return std::nullopt;
        }
        return Guardando{*name, *backup, *original};
    }
};

// "NAME tamanho=N crc32=X", the name in its role.
template <class Named, bool (*valid)(std::string_view)>
struct FingerprintCodec {
    static void write(const Named& e, LineWriter& line) {
        line.word(e.name);
        line.fingerprint(e.fingerprint);
    }
    static std::optional<Named> read(const LineReader& line) {
        const std::string* name = line.word(0);
        const auto fingerprint = line.fingerprint();
        // The name's role is a template argument, so one line shape serves different sets of
        // names: isOldBackupName for Encontrado, isWrittenName for Gravado and isLiveFileName for
        // VirtualAntigo.
        if (name == nullptr || line.wordCount() != 1 || !fingerprint || !valid(*name)) return std::nullopt;
        return Named{*name, *fingerprint};
    }
};
template <>
struct Codec<Encontrado> : FingerprintCodec<Encontrado, isOldBackupName> {
    static constexpr const char* keyword = "encontrado";
};
template <>
struct Codec<Gravado> : FingerprintCodec<Gravado, isWrittenName> {
    static constexpr const char* keyword = "gravado";
};

// Carries no data of its own: "acima" says that the line above is the torn one, and parseRecord
// uses this event to excuse a rejected line directly before it.
template <>
struct Codec<Cortada> {
    static constexpr const char* keyword = "cortada";
    static void write(const Cortada&, LineWriter& line) { line.word("acima"); }
    static std::optional<Cortada> read(const LineReader& line) {
        if (line.wordCount() != 1 || *line.word(0) != "acima") return std::nullopt;
        return Cortada{};
    }
};

template <>
struct Codec<DesfazMantido> {
    static constexpr const char* keyword = "desfaz mantido";
    static void write(const DesfazMantido& e, LineWriter& line) {
        line.word(e.name);
        line.word("->");
        line.word(e.kept);
    }
    static std::optional<DesfazMantido> read(const LineReader& line) {
        const std::string* name = line.word(0);
        // The kept name follows from the file's name, so the third word has to equal keptName of
        // the first. The count comes first, since it makes all three words, name included, fit to
        // dereference.
        if (line.wordCount() != 3 || *line.word(1) != "->" || *line.word(2) != keptName(*name)) return std::nullopt;
        if (!isLiveFileName(*name)) return std::nullopt;
        return DesfazMantido{*name, *line.word(2)};
    }
};

// Serves the events that hold nothing but a name. Each codec derived from it supplies its keyword
// and, as valid, the test for the names that may stand there.
template <class Named, bool (*valid)(std::string_view)>
struct NameCodec {
    static void write(const Named& e, LineWriter& line) { line.word(e.name); }
    static std::optional<Named> read(const LineReader& line) {
        const std::string* name = line.word(0);
        if (name == nullptr || line.wordCount() != 1 || !valid(*name)) return std::nullopt;
        return Named{*name};
    }
};

template <>
struct Codec<EmUso> {
    static constexpr const char* keyword = "em-uso";
    static void write(const EmUso& e, LineWriter& line) {
        line.word(e.name);
        // The second word is written for true alone, so the count tells the reader which case it
        // has: 1 word gives false, 2 words give true if the second is "desconhecido", and any
        // other count gives nothing.
        if (e.unknown) line.word("desconhecido");
    }
    static std::optional<EmUso> read(const LineReader& line) {
        const std::string* name = line.word(0);
        if (name == nullptr || !isTouchedName(*name)) return std::nullopt;
        if (line.wordCount() == 1) return EmUso{*name, false};
        if (line.wordCount() == 2 && *line.word(1) == "desconhecido") return EmUso{*name, true};
        return std::nullopt;
    }
};
template <>
struct Codec<Ausente> : NameCodec<Ausente, isSetAsideName> {
    static constexpr const char* keyword = "ausente";
};
template <>
struct Codec<Criado> : NameCodec<Criado, isNewDataFile> {
    static constexpr const char* keyword = "criado";
};
template <>
struct Codec<DesfazRestaurado> : NameCodec<DesfazRestaurado, isRestorableName> {
    static constexpr const char* keyword = "desfaz restaurado";
};
template <>
struct Codec<DesfazRemovido> : NameCodec<DesfazRemovido, isRemovableName> {
    static constexpr const char* keyword = "desfaz removido";
};
template <>
struct Codec<DesfazAusente> : NameCodec<DesfazAusente, isConvertedName> {
    static constexpr const char* keyword = "desfaz ausente";
};

// The values of the event's part: an event the program made names a part
// that has some.
const OutsideValues& valuesOf(const std::string& part) {
    // Called on the writing side, where just the event is at hand; a reader already has the values
    // whose keyword matched. Throwing here makes format fail instead of returning a line without a
    // proper keyword.
    const OutsideValues* values = outsideValuesOf(part);
    if (values == nullptr) throw std::invalid_argument("no values outside the folder for part " + part);
    return *values;
}

// A value outside the folder: "KEYWORD NAME valor=TEXT" or "KEYWORD NAME
// <word for none>", where the part's values give both words, so the codec
// finds them from the line's part or the event's.
template <class Value, const char* OutsideValues::*Keyword, const char* OutsideValues::*None>
struct OutsideValueCodec {
    // Two ways to the same keyword: readAny asks with an entry of kOutsideValues, before any event
    // exists, while format asks with the event, whose part leads to that entry.
    static const char* keywordOf(const OutsideValues& values) { return values.*Keyword; }
    static const char* keywordOf(const Value& e) { return valuesOf(e.part).*Keyword; }
    static void write(const Value& e, LineWriter& line) {
        line.word(e.name);
        // A missing value is written as a word of its own and not as an empty "valor", so that an
        // empty text and no value at all stay apart.
        if (e.value) line.value("valor", *e.value);
        else line.word(valuesOf(e.part).*None);
    }
    static std::optional<Value> read(const OutsideValues& values, const LineReader& line) {
        const std::string* name = line.word(0);
        // The name is checked against the part whose keyword opened the line, so a name that
        // belongs to another part is refused.
        if (name == nullptr || !isOutsideValue(values.part->name, *name)) return std::nullopt;
        const std::string* value = line.value("valor");
        // The two forms exclude each other. A line with "valor" and also the word for none has 2
        // words, which fails this test, and a value, which fails the next, so it ends as nothing.
        if (value != nullptr && line.wordCount() == 1) return Value{values.part->name, *name, *value};
        if (value == nullptr && line.wordCount() == 2 && *line.word(1) == values.*None) {
            return Value{values.part->name, *name, std::nullopt};
        }
        return std::nullopt;
    }
};
// The member pointers choose which of the part's words are used: before and absent here, undone
// and removed for DesfazValor. Neither codec has a member called keyword, which is what makes
// FixedKeyword false for them.
template <>
struct Codec<ValorAnterior> : OutsideValueCodec<ValorAnterior, &OutsideValues::before, &OutsideValues::absent> {};
template <>
struct Codec<DesfazValor> : OutsideValueCodec<DesfazValor, &OutsideValues::undone, &OutsideValues::removed> {};

template <>
struct Codec<AtalhoAnterior> {
    static constexpr const char* keyword = "atalho-anterior";
    static void write(const AtalhoAnterior& e, LineWriter& line) { line.word(e.present ? "sim" : "nao"); }
    static std::optional<AtalhoAnterior> read(const LineReader& line) {
        const std::string* answer = line.word(0);
        // Both words are tested by name because the comparison in the return would turn any other
        // word into a plain "nao".
        if (answer == nullptr || line.wordCount() != 1 || (*answer != "sim" && *answer != "nao")) return std::nullopt;
        return AtalhoAnterior{*answer == "sim"};
    }
};

// The message is handed over as one word and has to come back as one, with the answer under its
// own key. Neither is compared with a list, so any text is accepted as it stands.
template <class Error>
struct ErrorCodec {
    static void write(const Error& e, LineWriter& line) {
        line.word(e.text);
        line.value("resposta", e.answer);
    }
    static std::optional<Error> read(const LineReader& line) {
        const std::string* text = line.word(0);
        const std::string* answer = line.value("resposta");
        if (text == nullptr || line.wordCount() != 1 || answer == nullptr) return std::nullopt;
        return Error{*text, *answer};
    }
};
template <>
struct Codec<Erro> : ErrorCodec<Erro> {
    static constexpr const char* keyword = "erro";
};
template <>
struct Codec<DesfazErro> : ErrorCodec<DesfazErro> {
    static constexpr const char* keyword = "desfaz erro";
};

// One table serves writer and reader, which keeps their words alike. A Fim::How value without an
// entry here would be written with no word, and such a line is refused when read.
constexpr std::array<std::pair<Fim::How, const char*>, 4> kEnds = {{
    {Fim::How::Completo, "completo"},
    {Fim::How::ComErros, "com-erros"},
    {Fim::How::Incompleto, "incompleto"},
    {Fim::How::Anulado, "anulado"},
}};

template <>
struct Codec<Fim> {
    static constexpr const char* keyword = "fim";
    static void write(const Fim& e, LineWriter& line) {
        for (const auto& [how, word] : kEnds) {
            if (how == e.how) line.word(word);
        }
        // Missing parts are joined by commas, so parts a and b give "faltam=a,b". The reader
        // splits at commas, so a part name must not contain one.
        if (e.how == Fim::How::Incompleto) {
            std::string missing;
            for (const std::string& part : e.missing) missing += (missing.empty() ? "" : ",") + part;
            line.value("faltam", missing);
        }
        // The count goes with these two ends alone; for Completo and Anulado it is not written,
        // and an ignoredErrors set there does not reach the record.
        if (e.how == Fim::How::Incompleto || e.how == Fim::How::ComErros) {
            line.number("erros-ignorados", e.ignoredErrors);
        }
    }
    static std::optional<Fim> read(const LineReader& line) {
        const std::string* word = line.word(0);
        if (word == nullptr || line.wordCount() != 1) return std::nullopt;
        Fim end;
        // A separate flag is needed because end.how has no value that means "no word matched".
        bool known = false;
        for (const auto& [how, text] : kEnds) {
            if (*word == text) {
                end.how = how;
                known = true;
            }
        }
        if (!known) return std::nullopt;
        // A line without the count is accepted and leaves the field as Fim sets it up. The bounds
        // serve the cast to int, as in Convertido.
        if (const auto ignored = line.number("erros-ignorados")) {
            if (*ignored < 0 || *ignored > 1'000'000'000) return std::nullopt;
            end.ignoredErrors = static_cast<int>(*ignored);
        }
        if (const std::string* missing = line.value("faltam")) {
            std::size_t start = 0;
            // With "a,b": start 0 finds the comma at 1 and takes a; start 2 finds none, so comma
            // becomes 3, the size, and b is taken; start 4 ends the loop. An empty list does not
            // enter the loop at all.
            while (start < missing->size()) {
                std::size_t comma = missing->find(',', start);
                if (comma == std::string::npos) comma = missing->size();
                std::string part = missing->substr(start, comma - start);
                // One unknown part rejects the whole event, including the parts already collected.
                if (!isUpdatePart(part)) return std::nullopt;
                end.missing.push_back(std::move(part));
                start = comma + 1;
            }
        }
        return end;
    }
};

template <>
struct Codec<Resumo> {
    static constexpr const char* keyword = "resumo";
    static void write(const Resumo& e, LineWriter& line) { line.word(e.text); }
    static std::optional<Resumo> read(const LineReader& line) {
        const std::string* text = line.word(0);
        // The text is free, but it has to be a single word for the reader; several loose words
        // mean it was not written by the function above.
        if (text == nullptr || line.wordCount() != 1) return std::nullopt;
        return Resumo{*text};
    }
};

// "necessario=N livre=N", either "desconhecido" when it could not be had.
template <>
struct Codec<Espaco> {
    static constexpr const char* keyword = "espaco";
    static constexpr const char* unknown = "desconhecido";
    static void put(LineWriter& line, const char* key, const std::optional<std::int64_t>& bytes) {
        if (bytes) line.number(key, *bytes);
        else line.value(key, unknown);
    }
    // Tells whether the field is acceptable, not whether there is a number: "desconhecido" gives
    // true and leaves bytes empty, as the caller passed it. A missing key, a text that is no
    // number or a negative number gives false; 0 is accepted.
    static bool get(const LineReader& line, const char* key, std::optional<std::int64_t>& bytes) {
        const std::string* text = line.value(key);
        if (text == nullptr) return false;
        if (*text == unknown) return true;
        bytes = line.number(key);
        return bytes && *bytes >= 0;
    }
    static void write(const Espaco& e, LineWriter& line) {
        put(line, "necessario", e.needed);
        put(line, "livre", e.free);
    }
    static std::optional<Espaco> read(const LineReader& line) {
        Espaco e;
        // The fields of e are filled while the condition is evaluated; if the second one fails, e
        // is dropped with the first already set.
        if (line.wordCount() != 0 || !get(line, "necessario", e.needed) || !get(line, "livre", e.free)) {
            return std::nullopt;
        }
        return e;
    }
};

template <>
struct Codec<DesfazInicio> {
    static constexpr const char* keyword = "desfaz inicio";
    static void write(const DesfazInicio& e, LineWriter& line) { line.value("data", e.date); }
    static std::optional<DesfazInicio> read(const LineReader& line) {
        const std::string* date = line.value("data");
        // The date is kept as text and not interpreted; it just has to be there, with no loose
        // words beside it.
        if (date == nullptr || line.wordCount() != 0) return std::nullopt;
        return DesfazInicio{*date};
    }
};

template <>
struct Codec<DesfazRestaurando> {
    static constexpr const char* keyword = "desfaz restaurando";
    static void write(const DesfazRestaurando& e, LineWriter& line) {
        line.word(e.name);
        line.word("<-");
        line.word(e.backup);
    }
    static std::optional<DesfazRestaurando> read(const LineReader& line) {
        // The arrow points the other way than in Guardando, but the words keep the same order,
        // name and then backup, so isBackupPair gets its arguments alike in both. The count test
        // guards the three dereferences.
        if (line.wordCount() != 3 || *line.word(1) != "<-" || !isBackupPair(*line.word(0), *line.word(2))) {
            return std::nullopt;
        }
        return DesfazRestaurando{*line.word(0), *line.word(2)};
    }
};

template <>
struct Codec<DesfazAtalho> {
    static constexpr const char* keyword = "desfaz atalho";
    static void write(const DesfazAtalho&, LineWriter& line) { line.word("removido"); }
    static std::optional<DesfazAtalho> read(const LineReader& line) {
        // The event has no fields, yet its fixed word is required, so a line that stops after the
        // keyword is not taken for a removed shortcut.
        if (line.wordCount() != 1 || *line.word(0) != "removido") return std::nullopt;
        return DesfazAtalho{};
    }
};

template <>
struct Codec<DesfazVersao> {
    static constexpr const char* keyword = "desfaz versao";
    static void write(const DesfazVersao& e, LineWriter& line) {
        if (e.value) line.value("valor", *e.value);
        else line.word("removida");
    }
    static std::optional<DesfazVersao> read(const LineReader& line) {
        // Either "valor" with no words, or the word "removida" with no "valor"; a line with both
        // fits neither test. Inside this if, value is known not to be null.
        if (const std::string* value = line.value("valor"); value != nullptr && line.wordCount() == 0) {
            return DesfazVersao{*value};
        }
        if (line.wordCount() == 1 && *line.word(0) == "removida" && line.value("valor") == nullptr) {
            return DesfazVersao{std::nullopt};
        }
        return std::nullopt;
    }
};

template <>
struct Codec<DesfazFim> {
    static constexpr const char* keyword = "desfaz fim";
    static void write(const DesfazFim& e, LineWriter& line) {
        // The last branch takes whatever is neither Completo nor Anulado, so a further How value
        // would be written as "incompleto" until it gets its own word here and in the reader.
        line.word(e.how == DesfazFim::How::Completo  ? "completo"
                  : e.how == DesfazFim::How::Anulado ? "anulado"
                                                     : "incompleto");
    }
    static std::optional<DesfazFim> read(const LineReader& line) {
        const std::string* word = line.word(0);
        if (word == nullptr || line.wordCount() != 1) return std::nullopt;
        if (*word == "completo") return DesfazFim{DesfazFim::How::Completo};
        if (*word == "anulado") return DesfazFim{DesfazFim::How::Anulado};
        if (*word == "incompleto") return DesfazFim{DesfazFim::How::Incompleto};
        return std::nullopt;
    }
};

template <>
struct Codec<VirtualStore> {
    static constexpr const char* keyword = "virtualstore";
    static void write(const VirtualStore& e, LineWriter& line) {
        line.value("pasta", e.folder);
        line.value("conta", e.account);
    }
    static std::optional<VirtualStore> read(const LineReader& line) {
        const std::string* folder = line.value("pasta");
        const std::string* account = line.value("conta");
        // The folder must not be empty, while an empty account is accepted. The null test on
        // folder has to come before empty().
        if (folder == nullptr || account == nullptr || folder->empty() || line.wordCount() != 0) return std::nullopt;
        return VirtualStore{*folder, *account};
    }
};

// "NAME tamanho=N crc32=H pasta-tamanho=N pasta-crc32=H" or "... pasta=ausente".
template <>
struct Codec<Virtual> {
    static constexpr const char* keyword = "virtual";
    static void write(const Virtual& e, LineWriter& line) {
        line.word(e.name);
        line.fingerprint(e.live);
        if (e.folderCopy) {
            // The prefix makes the keys "pasta-tamanho" and "pasta-crc32", apart from the live
            // copy's own and from the bare "pasta" that marks a missing copy.
            line.fingerprint(*e.folderCopy, "pasta-");
        } else {
            line.value("pasta", "ausente");
        }
    }
    static std::optional<Virtual> read(const LineReader& line) {
        const std::string* name = line.word(0);
        const auto live = line.fingerprint();
        const auto folderCopy = line.fingerprint("pasta-");
        const std::string* absent = line.value("pasta");
        if (name == nullptr || line.wordCount() != 1 || !live || !isLiveFileName(*name)) return std::nullopt;
        // A fingerprint of the folder's copy and the mark for its absence contradict each other,
        // so a line with both is refused.
        if (folderCopy && absent == nullptr) return Virtual{*name, *live, folderCopy};
        // The test for "pasta-tamanho" catches a line whose folder fingerprint is begun but cannot
        // be read: without it, such a line with "pasta=ausente" would pass for one with no copy in
        // the folder.
        if (!folderCopy && absent != nullptr && *absent == "ausente" && line.value("pasta-tamanho") == nullptr) {
            return Virtual{*name, *live, std::nullopt};
        }
        return std::nullopt;
    }
};

template <>
struct Codec<DesfazVirtualDepois> : NameCodec<DesfazVirtualDepois, isLiveFileName> {
    static constexpr const char* keyword = "desfaz virtual-depois";
};

template <>
struct Codec<VirtualAntigo> : FingerprintCodec<VirtualAntigo, isLiveFileName> {
    static constexpr const char* keyword = "virtual-antigo";
};

template <>
struct Codec<Operador> {
    static constexpr const char* keyword = "operador";
    static void write(const Operador& e, LineWriter& line) {
        line.value("conta", e.account);
        line.value("opcoes", e.optionsReached ? "operador" : "esta-conta");
        line.value("atalho", e.startupReached ? "operador" : "esta-conta");
    }
    // The result says whether the field is valid; the answer itself goes into reached. Both words
    // are tested so that an unknown one refuses the line and does not read as "esta-conta".
    static bool where(const LineReader& line, const char* key, bool& reached) {
        const std::string* text = line.value(key);
        if (text == nullptr || (*text != "operador" && *text != "esta-conta")) return false;
        reached = *text == "operador";
        return true;
    }
    static std::optional<Operador> read(const LineReader& line) {
        const std::string* account = line.value("conta");
        Operador e;
        // Each call to where fills one flag of e in passing, and the account is copied once all
        // tests have passed; a failure drops e as a whole.
        if (account == nullptr || line.wordCount() != 0 || !where(line, "opcoes", e.optionsReached) ||
            !where(line, "atalho", e.startupReached)) {
            return std::nullopt;
        }
        e.account = *account;
        return e;
    }
};

// "valor=TEXT" or "<absent word>".
template <class Version>
struct VersionCodec {
    // The word for a missing version differs between the two events, so it is a parameter. That is
    // one parameter more than format and readAny pass, which is why the codecs below wrap these
    // functions instead of inheriting them.
    static void write(const Version& e, LineWriter& line, const char* absent) {
        if (e.value) line.value("valor", *e.value);
        else line.word(absent);
    }
    static std::optional<Version> read(const LineReader& line, const char* absent) {
        if (const std::string* value = line.value("valor"); value != nullptr && line.wordCount() == 0) {
            return Version{*value};
        }
        if (line.wordCount() == 1 && *line.word(0) == absent && line.value("valor") == nullptr) {
            return Version{std::nullopt};
        }
        return std::nullopt;
    }
};
template <>
struct Codec<VersaoVirtualAnterior> {
    static constexpr const char* keyword = "versao-virtual-anterior";
    static void write(const VersaoVirtualAnterior& e, LineWriter& line) {
        VersionCodec<VersaoVirtualAnterior>::write(e, line, "ausente");
    }
    static std::optional<VersaoVirtualAnterior> read(const LineReader& line) {
        return VersionCodec<VersaoVirtualAnterior>::read(line, "ausente");
    }
};
template <>
struct Codec<DesfazVersaoVirtual> {
    static constexpr const char* keyword = "desfaz versao-virtual";
    static void write(const DesfazVersaoVirtual& e, LineWriter& line) {
        VersionCodec<DesfazVersaoVirtual>::write(e, line, "removida");
    }
    static std::optional<DesfazVersaoVirtual> read(const LineReader& line) {
        return VersionCodec<DesfazVersaoVirtual>::read(line, "removida");
    }
};
template <>
struct Codec<DesfazVirtual> : NameCodec<DesfazVirtual, isLiveFileName> {
    static constexpr const char* keyword = "desfaz virtual";
};

// The line after its keyword (one word or two), when the keyword opens it.
std::optional<LineReader> after(std::string_view keyword, const std::string& first, const std::string& second,
                                const LineReader& line) {
    // "desfaz erro" is compared with both words joined by a space, and "erro" with the first word
    // alone. A line that opens with "desfaz erro" therefore does not match the plain "erro", as
    // its first word is "desfaz".
    const bool twoWords = keyword.find(' ') != std::string_view::npos;
    if (twoWords ? keyword != first + " " + second : keyword != first) return std::nullopt;
    // Words are dropped from a copy, because the same line is offered to the other event types
    // afterwards and must still start at its keyword.
    LineReader rest = line;
    rest.dropWords(twoWords ? 2 : 1);
    return rest;
}

// A codec whose keyword is its own; the others take their part's.
template <class T>
concept FixedKeyword = requires { Codec<T>::keyword; };

template <class T>
std::string_view keywordOf(const T& event) {
    // The choice has to be made at compile time: the codecs without a fixed keyword have no such
    // member, and a plain if would not compile for them.
    if constexpr (FixedKeyword<T>) {
        return Codec<T>::keyword;
    } else {
        return Codec<T>::keywordOf(event);
    }
}

// Tries each event type whose keyword opens the line.
template <std::size_t... I>
std::optional<Event> readAny(const std::string& first, const std::string& second, LineReader& line,
                             std::index_sequence<I...>) {
    std::optional<Event> event;
    const auto tryOne = [&]<std::size_t Index>() {
        using T = std::variant_alternative_t<Index, Event>;
        // The fold over the types cannot be left early, so after a success the remaining calls
        // return here and the first event read stands.
        if (event) return;
        if constexpr (FixedKeyword<T>) {
            const std::optional<LineReader> rest = after(Codec<T>::keyword, first, second, line);
            if (!rest) return;
            // A matching keyword is not enough: if the reader refuses the rest, event stays empty,
            // and the line ends as nothing unless another type accepts it.
            if (std::optional<T> read = Codec<T>::read(*rest)) event = std::move(*read);
        } else {
            for (const OutsideValues* values : kOutsideValues) {
                const std::optional<LineReader> rest = after(Codec<T>::keywordOf(*values), first, second, line);
                if (!rest) continue;
                if (std::optional<T> read = Codec<T>::read(*values, *rest)) event = std::move(*read);
                // The first entry whose keyword opens the line decides for this type, whether or
                // not its reader accepted the rest.
                return;
            }
        }
    };
    (tryOne.template operator()<I>(), ...);
    return event;
}

}  // namespace

std::string format(const Event& event) {
    LineWriter line;
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            const std::string_view keyword = keywordOf(e);
            // "desfaz fim" has its space at 6 and gives the words "desfaz" and "fim"; they go in
            // separately because the reader compares and drops two words. For a one-word keyword
            // space is npos, and substr(0, npos) is the whole of it.
            const std::size_t space = keyword.find(' ');
            line.word(keyword.substr(0, space));
            if (space != std::string_view::npos) line.word(keyword.substr(space + 1));
            Codec<T>::write(e, line);
        },
        event);
    return line.closed();
}

// Gives nothing for a text that does not open as a line, for one without words, for an unknown
// keyword and for a rest its reader refuses; the caller cannot tell these apart.
std::optional<Event> parse(std::string_view text) {
    std::optional<LineReader> line = LineReader::open(text);
    if (!line || line->wordCount() == 0) return std::nullopt;
    const std::string first = *line->word(0);
    // With a single word, second stays empty: "desfaz" alone is then compared as "desfaz " and
    // does not match "desfaz fim".
    const std::string second = line->wordCount() > 1 ? *line->word(1) : std::string();
    return readAny(first, second, *line, std::make_index_sequence<std::variant_size_v<Event>>());
}

ParsedRecord parseRecord(std::string_view text) {
    const RecordLines split = splitRecord(text);
    ParsedRecord parsed;
    parsed.tornTail = split.tornTail;
    std::optional<int> rejected;  // the last line left out, until the next line says why
    for (const RecordLine& line : split.lines) {
        std::optional<Event> event = parse(line.text);
        const bool endsTornLine = event && std::holds_alternative<Cortada>(*event);
        // Only a line a later run marked as torn is explained; any other is damage.
        if (rejected && !endsTornLine && !parsed.damagedLine) parsed.damagedLine = rejected;
        // A mark excuses just the line directly before it, so the pending number must not survive
        // this step.
        rejected.reset();
        if (event) {
            parsed.events.push_back(std::move(*event));
        } else {
            // Counts each line that could not be read, those explained by a later mark included;
            // damagedLine is what separates the two kinds.
            ++parsed.rejectedLines;
            rejected = line.number;
        }
    }
    // A rejected line at the very end has no next line to explain it, so the loop has not judged
    // it yet.
    if (rejected && !parsed.damagedLine) parsed.damagedLine = rejected;
    return parsed;
}

}  // namespace renovex::record
