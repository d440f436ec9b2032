/*
 * Turns fuzz bytes into run-record events whose names fit together and whose other values are
 * arbitrary. eventsFrom calls eventFrom until it has enough events or the bytes run out; eventFrom
 * draws the kind first, then the values that kind carries. The helpers all draw from the same
 * FuzzedDataProvider, so the order of the draws decides which bytes become which value, and
 * changing it gives a saved input another meaning. The name lists are built once, on first use,
 * from the update's own tables.
 */
#include "event_source.hpp"

#include <limits>
#include <optional>
#include <utility>

#include "common/update_files.hpp"

namespace fuzzing {

// Built on the first call and kept, so the reference stays valid for later callers. The order
// counts: a target that draws one choice per name reads the same bytes differently once a name
// moves.
const std::vector<std::string>& updateFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& file : renovex::kConvertedFiles) {
            all.emplace_back(file.name);
            all.push_back(file.backup());
            all.push_back(file.temporary());
        }
        for (const auto& file : renovex::kSetAsideFiles) {
            all.emplace_back(file.name);
            all.emplace_back(file.backup);
        }
        for (const char* name : renovex::kNewDataFiles) all.emplace_back(name);
        all.emplace_back(renovex::kCompressedProgramName);
        return all;
    }();
    return names;
}

namespace {

using namespace renovex::record;
using renovex::FileFingerprint;

// Both ends of the range are included, so four names give indexes 0 to 3. An empty table would
// wrap size() - 1 to the largest size_t, so a table passed here needs at least one entry. The
// result refers into the table, which must outlive it.
template <class Names>
const typename Names::value_type& pick(FuzzedDataProvider& input, const Names& names) {
    return names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
}

std::string anyText(FuzzedDataProvider& input) { return input.ConsumeRandomLengthString(64); }

// No text and an empty text are different results: the bool decides whether there is a text, and
// the text drawn may still be empty.
std::optional<std::string> maybeText(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) return anyText(input);
    return std::nullopt;
}

std::optional<std::int64_t> maybeBytes(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) return input.ConsumeIntegralInRange<std::int64_t>(0, std::numeric_limits<std::int64_t>::max());
    return std::nullopt;
}

// A braced list is evaluated from left to right, so the length takes its bytes before the checksum
// does. The length is never negative.
FileFingerprint anyFingerprint(FuzzedDataProvider& input) {
    return {input.ConsumeIntegralInRange<std::int64_t>(0, std::numeric_limits<std::int64_t>::max()),
            input.ConsumeIntegral<std::uint32_t>()};
}

int failureCount(FuzzedDataProvider& input) { return input.ConsumeIntegralInRange<int>(0, 1'000'000'000); }

std::string converted(FuzzedDataProvider& input) { return pick(input, renovex::kConvertedFiles).name; }

std::string part(FuzzedDataProvider& input) {
    static const std::vector<renovex::PartKey> parts = renovex::updateParts(true);
    return pick(input, parts).name();
}

// A part's value outside the folder: the part, and one of its names.
std::pair<std::string, std::string> outsideValue(FuzzedDataProvider& input) {
    // The table is drawn before the name, so the name is one that belongs to the part returned
    // with it.
    const renovex::OutsideValues* values = pick(input, renovex::kOutsideValues);
    return {values->part->name, pick(input, values->names)};
}

// The lists made here are handed to pick, so keep must accept at least one name.
std::vector<std::string> namesWhere(bool (*keep)(std::string_view)) {
    std::vector<std::string> kept;
    for (const std::string& name : updateFileNames()) {
        if (keep(name)) kept.push_back(name);
    }
    return kept;
}

Fim anyEnd(FuzzedDataProvider& input) {
    Fim end;
    end.how = static_cast<Fim::How>(input.ConsumeIntegralInRange<int>(0, 3));
    if (end.how == Fim::How::Incompleto) {
        // From none to four parts, and the same part may come up twice.
        const auto count = input.ConsumeIntegralInRange<std::size_t>(0, 4);
        for (std::size_t i = 0; i < count; ++i) end.missing.push_back(part(input));
    }
    if (end.how == Fim::How::Incompleto || end.how == Fim::How::ComErros) end.ignoredErrors = failureCount(input);
    return end;
}

}  // namespace

FileFingerprint fingerprintFrom(FuzzedDataProvider& input, const std::vector<FileFingerprint>& known) {
    // With nothing known the bool is not drawn either, so the same bytes give different values
    // with and without a list.
    if (!known.empty() && input.ConsumeBool()) return known[input.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)];
    return anyFingerprint(input);
}

Event eventFrom(FuzzedDataProvider& input, const std::vector<FileFingerprint>& known) {
    // Each call draws afresh, so the two fingerprints of a Convertido may differ or be the same.
    const auto fingerprint = [&] { return fingerprintFrom(input, known); };
    static const std::vector<std::string> touched = namesWhere(renovex::isTouchedName);
    static const std::vector<std::string> deletable = namesWhere(renovex::isDeletableName);
    static const std::vector<std::string> newData = namesWhere(renovex::isNewDataFile);
    // The number only chooses a branch and need not be the alternative's index in Event. The range
    // grows with the variant, but a new alternative is drawn only once some branch builds it.
    switch (input.ConsumeIntegralInRange<int>(0, std::variant_size_v<Event> - 1)) {
    case 0: return Inicio{anyText(input), anyText(input), maybeText(input)};
    case 1: return Etapa{part(input)};
    case 2: return Feito{part(input)};
    case 3: {
        const auto& file = pick(input, renovex::kConvertedFiles);
        // The source is the file itself or its own backup, never the name of another file.
        Passe start{file.name, input.ConsumeBool() ? std::string(file.name) : file.backup(),
                    input.ConsumeIntegralInRange<std::int64_t>(0, std::numeric_limits<std::int64_t>::max()),
                    input.ConsumeIntegralInRange<std::int64_t>(0, std::numeric_limits<std::int64_t>::max()),
                    std::nullopt};
        if (input.ConsumeBool()) start.source = fingerprint();
        return start;
    }
    case 4: return Convertido{converted(input), fingerprint(), fingerprint(), failureCount(input)};
    case 5: {
        Apagando deleting{pick(input, deletable), std::nullopt};
        if (input.ConsumeBool()) deleting.fingerprint = fingerprint();
        return deleting;
    }
    case 6: {
        const auto& file = pick(input, renovex::kSetAsideFiles);
        return Guardando{file.name, file.backup, fingerprint()};
    }
    case 7: return Ausente{pick(input, renovex::kSetAsideFiles).name};
    case 8: return Criado{pick(input, newData)};
    case 9: {
        auto [part, name] = outsideValue(input);
        return ValorAnterior{part, name, maybeText(input)};
    }
    case 10: return AtalhoAnterior{input.ConsumeBool()};
    case 11: return Erro{anyText(input), anyText(input)};
    case 12: return anyEnd(input);
    case 13: return Resumo{anyText(input)};
    case 14: return Espaco{maybeBytes(input), maybeBytes(input)};
    case 15: return EmUso{pick(input, touched)};
    case 16: return DesfazInicio{anyText(input)};
    case 17: {
        if (input.ConsumeBool()) {
            const auto& file = pick(input, renovex::kConvertedFiles);
            return DesfazRestaurando{file.name, file.backup()};
        }
        const auto& aside = pick(input, renovex::kSetAsideFiles);
        return DesfazRestaurando{aside.name, aside.backup};
    }
    case 18: {
        if (input.ConsumeBool()) return DesfazRestaurado{converted(input)};
        return DesfazRestaurado{pick(input, renovex::kSetAsideFiles).name};
    }
    // Three bools in a row share this case: the first gives a new data file, the second the
    // compressed program, the third an absent converted file, and three times false a set-aside
    // file. DesfazAusente is drawn here and has no case of its own.
    case 19: {
        if (input.ConsumeBool()) return DesfazRemovido{pick(input, newData)};
        if (input.ConsumeBool()) return DesfazRemovido{renovex::kCompressedProgramName};
        if (input.ConsumeBool()) return DesfazAusente{converted(input)};
        return DesfazRemovido{pick(input, renovex::kSetAsideFiles).name};
    }
    case 20: {
        auto [part, name] = outsideValue(input);
        return DesfazValor{part, name, maybeText(input)};
    }
    case 21: return DesfazAtalho{};
    case 22: return DesfazVersao{maybeText(input)};
    case 23: return DesfazErro{anyText(input), anyText(input)};
    case 24: {
        if (input.ConsumeBool()) return Encontrado{pick(input, renovex::kConvertedFiles).backup(), fingerprint()};
        return Encontrado{renovex::kSetAsideFiles[0].backup, fingerprint()};
    }
    case 25: return Gravado{pick(input, renovex::kSetAsideFiles).name, fingerprint()};
    case 26: return Cortada{};
    case 27: {
        const std::string name = input.ConsumeBool() ? std::string(converted(input)) : std::string(pick(input, newData));
        // The second name is derived from the first and not drawn, so the pair agrees.
        return DesfazMantido{name, renovex::keptName(name)};
    }
    // Takes every number above 27.
    default: {
        if (input.ConsumeBool()) return DesfazFim{DesfazFim::How::Completo};
        return DesfazFim{input.ConsumeBool() ? DesfazFim::How::Anulado : DesfazFim::How::Incompleto};
    }
    }
}

// Each event takes at least the byte that chooses its kind, so the loop ends. When the bytes run
// out inside an event, the provider fills the remaining draws with the low end of their ranges,
// and that last event still counts.
std::vector<Event> eventsFrom(FuzzedDataProvider& input, std::size_t most, const std::vector<FileFingerprint>& known) {
    std::vector<Event> events;
    while (events.size() < most && input.remaining_bytes() > 0) events.push_back(eventFrom(input, known));
    return events;
}

}  // namespace fuzzing
