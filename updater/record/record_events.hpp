#pragma once
// The run record's events: one type each, with its line's writer and reader
// side by side, so that every keyword is written once and any value reads
// back exactly. A line is "keyword words key=value ... [crc]", framed and
// checksummed as record/record_format.hpp writes it. Names are accepted only
// in the role the update gives them (common/update_files.hpp): no line can
// lead a run to a file the update does not own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/checksum.hpp"
#include "common/update_files.hpp"

namespace renovex::record {

// A run of Renovex began: its day, the folder, the version it found.
struct Inicio {
    std::string date;  // "DD/MM/AAAA"
    std::string folder;
    std::optional<std::string> previousVersion;  // nothing: none could be read
    friend bool operator==(const Inicio&, const Inicio&) = default;
};
// A part of the update is about to change the installation.
struct Etapa {
    std::string part;
    friend bool operator==(const Etapa&, const Etapa&) = default;
};
// A part finished with nothing left unresolved.
struct Feito {
    std::string part;
    friend bool operator==(const Feito&, const Feito&) = default;
};
// A conversion begins from `from` (the data file, or its backup when that is
// where the original is); the memo store's lengths before it adds anything.
struct Passe {
    std::string name;
    std::string from;
    std::int64_t memoTexts = 0;
    std::int64_t memoIndex = 0;
    // What `from` holds as the conversion begins; nothing when it is absent
    // (it is then converted as an empty file).
    std::optional<FileFingerprint> source;
    friend bool operator==(const Passe&, const Passe&) = default;
};
// The converted file (base.x) and its memos are on the disk; the renames
// that put it in place follow, so the original's fingerprint comes first.
// `failures`: errors left unresolved while converting, so that a later run
// converts it again.
struct Convertido {
    std::string name;
    FileFingerprint original;
    FileFingerprint converted;
    int failures = 0;
    friend bool operator==(const Convertido&, const Convertido&) = default;
};
// A file that is no original is about to be deleted: an earlier backup in
// the way of a new one, a converted file redone, the compressed copy.
struct Apagando {
    std::string name;
    std::optional<FileFingerprint> fingerprint;
    friend bool operator==(const Apagando&, const Apagando&) = default;
};
// A file is about to become its backup; the original's fingerprint first.
struct Guardando {
    std::string name;
    std::string backup;
    FileFingerprint original;
    friend bool operator==(const Guardando&, const Guardando&) = default;
};
// A backup name already held a file when the first run looked, before any
// change: the old backup the update may delete in a later run.
struct Encontrado {
    std::string name;
    FileFingerprint fingerprint;
    friend bool operator==(const Encontrado&, const Encontrado&) = default;
};
// The update put a file of its own under the name (the expanded program, a
// shipped file, a new file it wrote into): the way back removes it only
// while it still holds this.
struct Gravado {
    std::string name;
    FileFingerprint fingerprint;
    friend bool operator==(const Gravado&, const Gravado&) = default;
};
// The line before this one was torn by a crash and ended by a later run:
// it announced a change that never began.
struct Cortada {
    friend bool operator==(const Cortada&, const Cortada&) = default;
};
// A file to set aside was not there when the update first looked.
struct Ausente {
    std::string name;
    friend bool operator==(const Ausente&, const Ausente&) = default;
};
// A new data file is about to be made because it was absent.
struct Criado {
    std::string name;
    friend bool operator==(const Criado&, const Criado&) = default;
};
// A value a part sets outside the folder, as it was before the part wrote
// it; its line's keyword is the part's (common/update_files.hpp).
struct ValorAnterior {
    std::string part;
    std::string name;
    std::optional<std::string> value;  // nothing: there was none
    friend bool operator==(const ValorAnterior&, const ValorAnterior&) = default;
};
// Whether the start-up entry was there before the update offered it.
struct AtalhoAnterior {
    bool present = false;
    friend bool operator==(const AtalhoAnterior&, const AtalhoAnterior&) = default;
};
// A failure put to the operator, and the answer.
struct Erro {
    std::string text;
    std::string answer;
    friend bool operator==(const Erro&, const Erro&) = default;
};
// How a run ended.
struct Fim {
    enum class How { Completo, ComErros, Incompleto, Anulado };
    How how = How::Completo;
    std::vector<std::string> missing;  // parts not done (Incompleto)
    int ignoredErrors = 0;
    friend bool operator==(const Fim&, const Fim&) = default;
};
// Before anything changes: the space the update still needs on the
// installation's drive and what is free there (nothing: it could not be
// worked out or read).
struct Espaco {
    std::optional<std::int64_t> needed;
    std::optional<std::int64_t> free;
    friend bool operator==(const Espaco&, const Espaco&) = default;
};
// Before anything changes: a file the update still has to touch is held
// open by another program, or (unknown) the system would not say.
struct EmUso {
    std::string name;
    bool unknown = false;
    friend bool operator==(const EmUso&, const EmUso&) = default;
};
// One line of the summary that closes a run.
struct Resumo {
    std::string text;
    friend bool operator==(const Resumo&, const Resumo&) = default;
};

// Before the first file is brought in from the operator's VirtualStore:
// where those copies are, and whose they are.
struct VirtualStore {
    std::string folder;
    std::string account;
    friend bool operator==(const VirtualStore&, const VirtualStore&) = default;
};
// A file of the update has a copy in the operator's VirtualStore (the live
// data the store's program sees): its fingerprint, and that of the folder's
// own file under that name (nothing: there was none), both before either
// moves.
struct Virtual {
    std::string name;
    FileFingerprint live;
    std::optional<FileFingerprint> folderCopy;
    friend bool operator==(const Virtual&, const Virtual&) = default;
};
// A file of the update has a copy in the operator's VirtualStore that the
// store's program does not see (virtualization is not in force): stale, it
// is never brought in, only set aside so it cannot hide the converted file
// should virtualization come back. Its fingerprint before it moves.
struct VirtualAntigo {
    std::string name;
    FileFingerprint fingerprint;
    friend bool operator==(const VirtualAntigo&, const VirtualAntigo&) = default;
};
// The update runs as an account other than the operator's: which one the
// per-user parts went to.
struct Operador {
    std::string account;
    bool optionsReached = true;   // the options went to the operator's settings
    bool startupReached = true;   // the start-up entry to the operator's folder
    friend bool operator==(const Operador&, const Operador&) = default;
};
// The version in the operator's virtualized key as it was before the update
// wrote it (nothing: there was none).
struct VersaoVirtualAnterior {
    std::optional<std::string> value;
    friend bool operator==(const VersaoVirtualAnterior&, const VersaoVirtualAnterior&) = default;
};

// The way back's own events.
struct DesfazInicio {
    std::string date;
    friend bool operator==(const DesfazInicio&, const DesfazInicio&) = default;
};
// The backup is about to take the name again.
struct DesfazRestaurando {
    std::string name;
    std::string backup;
    friend bool operator==(const DesfazRestaurando&, const DesfazRestaurando&) = default;
};
struct DesfazRestaurado {
    std::string name;
    friend bool operator==(const DesfazRestaurado&, const DesfazRestaurado&) = default;
};
// A file the store changed after the update is about to be kept under
// `kept` instead of being removed.
struct DesfazMantido {
    std::string name;
    std::string kept;
    friend bool operator==(const DesfazMantido&, const DesfazMantido&) = default;
};
struct DesfazRemovido {
    std::string name;
    friend bool operator==(const DesfazRemovido&, const DesfazRemovido&) = default;
};
// A converted file the installation never had is gone again (or kept
// under a name that says so, when the store wrote into it).
struct DesfazAusente {
    std::string name;
    friend bool operator==(const DesfazAusente&, const DesfazAusente&) = default;
};
// The way back put a value outside the folder back.
struct DesfazValor {
    std::string part;
    std::string name;
    std::optional<std::string> value;  // nothing: removed
    friend bool operator==(const DesfazValor&, const DesfazValor&) = default;
};
struct DesfazAtalho {
    friend bool operator==(const DesfazAtalho&, const DesfazAtalho&) = default;
};
struct DesfazVersao {
    std::optional<std::string> value;  // nothing: removed
    friend bool operator==(const DesfazVersao&, const DesfazVersao&) = default;
};
struct DesfazErro {
    std::string text;
    std::string answer;
    friend bool operator==(const DesfazErro&, const DesfazErro&) = default;
};
// Both places of a virtualized file are as they were before the update.
struct DesfazVirtual {
    std::string name;
    friend bool operator==(const DesfazVirtual&, const DesfazVirtual&) = default;
};
// A copy the store's program wrote into the operator's VirtualStore after
// the update is about to be kept there as NAME.depois: under its name it
// would hide the file the way back restores.
struct DesfazVirtualDepois {
    std::string name;
    friend bool operator==(const DesfazVirtualDepois&, const DesfazVirtualDepois&) = default;
};
struct DesfazVersaoVirtual {
    std::optional<std::string> value;  // nothing: removed
    friend bool operator==(const DesfazVersaoVirtual&, const DesfazVersaoVirtual&) = default;
};
struct DesfazFim {
    enum class How { Completo, Incompleto, Anulado };
    How how = How::Incompleto;
    friend bool operator==(const DesfazFim&, const DesfazFim&) = default;
};

using Event = std::variant<Inicio, Etapa, Feito, Passe, Convertido, Apagando, Guardando, Ausente, Criado,
                           ValorAnterior, AtalhoAnterior, Erro, Fim, Resumo, Espaco, EmUso, DesfazInicio, DesfazRestaurando,
                           DesfazRestaurado, DesfazRemovido, DesfazValor, DesfazAtalho, DesfazVersao, DesfazErro,
                           DesfazFim, Encontrado, Gravado, Cortada, DesfazMantido, VirtualStore, Virtual, Operador,
                           VersaoVirtualAnterior, DesfazVirtual, DesfazVersaoVirtual, VirtualAntigo, DesfazVirtualDepois,
                           DesfazAusente>;

// The event's line, its checksum included, without the line end.
std::string format(const Event& event);
// The event of a line (without its line end); nothing for a line that is
// torn, damaged, of no known event, or names a file outside the event's role.
std::optional<Event> parse(std::string_view line);

struct ParsedRecord {
    std::vector<Event> events;
    int rejectedLines = 0;  // complete lines left out
    // The first line (from 1) left out that is not a torn line a later run
    // ended: a record damaged where no crash can explain it.
    std::optional<int> damagedLine;
    bool tornTail = false;  // the last line has no line end
};
// Every line of a record's text, in order.
ParsedRecord parseRecord(std::string_view text);

}  // namespace renovex::record
