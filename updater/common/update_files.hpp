#pragma once
// The one description of the files an update moves, makes and restores:
// the update, its run record and the way back (Desfaz) all name files from
// here, and a name read back from the record is accepted only when it is
// one of these, in the role the record gives it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace renovex {

// A converted file's original is kept as base.ant; the conversion is
// written into base.x first.
inline std::string backupNameOf(std::string_view base) {
    return std::string(base) + ".ant";
}
inline std::string temporaryNameOf(std::string_view base) {
    return std::string(base) + ".x";
}
// The way back keeps a file the store changed after the update under
// name.depois ("DadosCli.lpd.depois") instead of removing it.
inline std::string keptName(std::string_view name) {
    return std::string(name) + ".depois";
}
// The name a replaced file has while its backup takes its place again.
inline std::string setAsideNewName(std::string_view name) {
    return std::string(name) + ".novo";
}
// A file brought in from the operator's VirtualStore: the folder's own file
// while the copy takes its name, the copy while it comes in, and the copy
// once it no longer hides the folder's file.
inline std::string folderCopyBackupName(std::string_view name) {
    return std::string(name) + ".pasta-ant";
}
inline std::string bringInTemporaryName(std::string_view name) {
    return std::string(name) + ".virtual-novo";
}
inline std::string virtualCopyBackupName(std::string_view name) {
    return std::string(name) + ".virtual-ant";
}

// The version the update brings.
inline constexpr const char* kNewVersion = "1.2.1";
// The run record in the installation folder, and the name the way back
// leaves it under once the update is undone.
inline constexpr const char* kRunRecordFileName = "Renovex.log";
inline constexpr const char* kArchivedRecordName = "Renovex.desfeito.log";
// The program that expands the compressed program, beside the updater.
inline constexpr const char* kExpandProgramName = "expand.exe";

// How many records a converted file holds.
enum class RecordsIn {
    One,         // a single record, whatever the file's length
    Many,        // one per whole record length
    AtLeastOne,  // as many, but never none: the first is always written
};

struct ConverterContext;  // conversion/record_converter.hpp

// Converts one record: reads the old-record buffer and assigns the new-record
// buffer field by field. Each lives in its own source file under conversion/.
using RecordConversion = void (*)(std::span<const std::uint8_t> oldRecord, std::span<std::uint8_t> newRecord,
                                  ConverterContext& context);
void convertSettingsRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertClientRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertDependantRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertTapeRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertSealRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertDistributorRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);
void convertStoreRecord(std::span<const std::uint8_t>, std::span<std::uint8_t>, ConverterContext&);

// A data file converted through base.x and kept as base.ant, with its
// records' lengths before and after the update, the progress window's label
// and interval while it is converted, and its record conversion. This is the
// one description of a converted file: the update, the record, the way back,
// the preflight, the sample generator and the tests all read it from here.
struct ConvertedFile {
    const char* name;  // "DadosCli.lpd"
    const char* base;  // "DadosCli"
    const char* extension;  // "lpd"
    std::size_t oldLength;
    std::size_t newLength;
    RecordsIn records;
    // The free text a record may move into the memo store (0: none), and
    // where the new record keeps that memo's number.
    std::size_t freeTextWidth;
    std::size_t memoNumberOffset;
    const char* label;
    // Every how many records the progress bar moves (0: a single record).
    std::int32_t progressInterval;
    // None for the cash file: its first record has a rule of its own, and
    // its conversion (conversion/cash_file.cpp) runs after the others.
    RecordConversion convert;
    std::string backup() const { return backupNameOf(base); }
    std::string temporary() const { return temporaryNameOf(base); }
};

inline constexpr ConvertedFile kSettingsFile = {
    "Lumitape.ini", "Lumitape", "ini", 1136, 1214, RecordsIn::One, 0, 0,
    "Arquivo de Inicialização", 0, convertSettingsRecord};
inline constexpr ConvertedFile kClientsFile = {
    "DadosCli.lpd", "DadosCli", "lpd", 375, 347, RecordsIn::Many, 50, 231, "Clientes Responsáveis", 25, convertClientRecord};
inline constexpr ConvertedFile kDependantsFile = {
    "DadosDep.lpd", "DadosDep", "lpd", 363, 335, RecordsIn::Many, 50, 233, "Clientes Dependentes", 25, convertDependantRecord};
inline constexpr ConvertedFile kTapesFile = {
    "DadosFit.lpd", "DadosFit", "lpd", 223, 212, RecordsIn::Many, 40, 72, "Fitas", 25, convertTapeRecord};
inline constexpr ConvertedFile kSealsFile = {
    "FitaSelo.lpd", "FitaSelo", "lpd", 31, 397, RecordsIn::Many, 0, 0, "Selos", 5, convertSealRecord};
inline constexpr ConvertedFile kDistributorsFile = {
    "DadosFrn.lpd", "DadosFrn", "lpd", 254, 258, RecordsIn::Many, 50, 254, "Distribuidores", 10, convertDistributorRecord};
inline constexpr ConvertedFile kStoreFile = {
    "DadosLoc.lpd", "DadosLoc", "lpd", 326, 290, RecordsIn::One, 40, 286, "Locadora", 0, convertStoreRecord};
inline constexpr ConvertedFile kCashFile = {
    "Caixa.lpd", "Caixa", "lpd", 20, 14, RecordsIn::AtLeastOne, 0, 0, "Atualizando Caixa...", 10, nullptr};

// In the order the update converts them: the passes, then the cash file.
inline constexpr std::array<ConvertedFile, 8> kConvertedFiles = {
    kSettingsFile, kClientsFile, kDependantsFile, kTapesFile, kSealsFile, kDistributorsFile, kStoreFile, kCashFile,
};

// A file the program replacement renames to its backup name before it puts
// the new one in its place.
struct SetAsideFileName {
    const char* name;    // "Lumitape.exe"
    const char* backup;  // "Lumitape110.bin"
    // An old backup under the backup name that the update may delete goes
    // first; otherwise an old backup makes the rename fail, and the operator
    // decides.
    bool clearsOldBackup;
};

// The previous program, and the two files the new version ships in place
// of the store's.
inline constexpr SetAsideFileName kPreviousProgram = {"Lumitape.exe", "Lumitape110.bin", true};
inline constexpr SetAsideFileName kShippedMidFile = {"DadosMid.lpd", "DadosMid.ant", false};
inline constexpr SetAsideFileName kShippedConfigFile = {"Config.ini", "Config.ant", false};
// In the order the program replacement sets them aside.
inline constexpr std::array<SetAsideFileName, 3> kSetAsideFiles = {kPreviousProgram, kShippedMidFile,
                                                                   kShippedConfigFile};
// The compressed program, copied into the installation and expanded there.
inline constexpr const char* kCompressedProgramName = "Lumitape.ex_";
// What the program replacement touches: each file it sets aside and its
// backup, and the compressed copy.
inline constexpr std::array<const char*, 2 * kSetAsideFiles.size() + 1> kProgramPartFiles = [] {
    std::array<const char*, 2 * kSetAsideFiles.size() + 1> names{};
    std::size_t next = 0;
    for (const SetAsideFileName& file : kSetAsideFiles) {
        names[next++] = file.name;
        names[next++] = file.backup;
    }
    names[next] = kCompressedProgramName;
    return names;
}();

// The cash book's position files, made empty with the new data files; the
// cash date's part then writes today's date record into each.
inline constexpr std::array<const char*, 3> kCashPositionFiles = {"PosLivCx.lpd", "PosLivFt.lpd", "PosFtDev.lpd"};
inline constexpr std::size_t kCashDateRecordLength = 6;

// The data files the new version adds, made empty, in the order they are made.
inline constexpr std::array<const char*, 11> kNewDataFiles = {
    "DadosPrd.lpd", "HistFita.lpd", "HistProd.lpd", "RegMemos.lpd",          "Memos.lpd",           kCashPositionFiles[0],
    "LivroCx.lpd",  kCashPositionFiles[1], "LivroFts.lpd", kCashPositionFiles[2], "FitasDev.lpd",
};

// The memo store the conversions move free texts into: the texts back to
// back, and their index.
inline constexpr const char* kMemoTextsName = "Memos.lpd";
inline constexpr const char* kMemoIndexName = "RegMemos.lpd";
// One index entry per memo: its 1-based start in the texts and its length.
inline constexpr std::size_t kMemoIndexEntryLength = 8;

// A part of an update besides the conversions (each converted file is a part
// of its own, named by its file): its name in the run record, the progress
// window's label while it runs (none: it shows the one before), and how the
// final box names it while it is not done.
struct UpdatePart {
    const char* name;
    const char* label;
    const char* missing;
    // Only an installation whose files the store's program wrote into its
    // VirtualStore has it.
    bool virtualStoreOnly;
    // The progress bar's share as the part begins and once it has run
    // (below zero: the bar is left as it is), and whether Windows may draw
    // and answer before the next part.
    float progressAtStart;
    float progressAtEnd;
    bool breatheAfter;
    // The installation folder's files it reads, writes, renames or deletes:
    // the in-use check asks about them while it is not done.
    std::span<const char* const> touches = {};
};

namespace part {
inline constexpr float kBarLeft = -1;
inline constexpr UpdatePart kBringIn = {"virtualstore", nullptr,
                                        "os arquivos do VirtualStore não foram trazidos para a pasta", true,
                                        kBarLeft, kBarLeft, false};
// Its label and bar are the new files' own, shown as each is made.
inline constexpr UpdatePart kNewFiles = {"novos-arquivos", "Criando Novos Arquivos...",
                                         "os novos arquivos de dados não foram todos criados", false,
                                         kBarLeft, kBarLeft, false, kNewDataFiles};
// It writes the position files; every new data file is asked about while
// it is left, as the passes' memo store is (see touchedByConversion).
inline constexpr UpdatePart kCashDate = {"data-caixa", "Salvando Data no Livro Caixa...",
                                         "a data do livro caixa não foi gravada", false, 0, 1, true, kNewDataFiles};
inline constexpr UpdatePart kOptions = {"opcoes", nullptr, "as opções não foram gravadas", false,
                                        kBarLeft, kBarLeft, false};
inline constexpr UpdatePart kProgram = {"programa", "Atualizando o Programa...", "o programa não foi substituído",
                                        false, 0, kBarLeft, true, kProgramPartFiles};
inline constexpr UpdatePart kVersion = {"versao", nullptr, "a versão 1.2.1 não foi registrada", false,
                                        kBarLeft, kBarLeft, false};
inline constexpr UpdatePart kStartup = {"atalho", "Criando Atalhos...", "o atalho de inicialização não foi criado",
                                        false, 0.25f, kBarLeft, false};
// Its step fills the bar whether it runs or not.
inline constexpr UpdatePart kRetire = {"virtualstore-fim", nullptr,
                                       "as cópias do VirtualStore não foram guardadas com o final .virtual-ant", true,
                                       kBarLeft, kBarLeft, false};

// The parts before the conversions, and after them, in the order they run.
inline constexpr std::array<UpdatePart, 2> kBeforeConversions = {kBringIn, kNewFiles};
inline constexpr std::array<UpdatePart, 6> kAfterConversions = {kCashDate, kOptions, kProgram,
                                                                kVersion,  kStartup, kRetire};
}  // namespace part

// A part as the run record marks it begun and done: one of the update's
// parts, or the conversion of one data file (a part of its own, named by its
// file). Made from either only, so that no other text stands for a part.
class PartKey {
public:
    PartKey(const UpdatePart& part)  // a part is its key
        : name_(part.name), missing_(part.missing), touches_(part.touches) {}
    PartKey(const ConvertedFile& file) : name_(file.name) {}  // so is a converted file
    // A data file converted through the passes' machinery ("DadosCli.lpd").
    static PartKey conversionOf(std::string_view dataFile) { return PartKey(std::string(dataFile)); }

    const std::string& name() const { return name_; }
    // How the final box names it while it is not done.
    std::string missingText() const { return missing_ != nullptr ? missing_ : name_ + " não foi convertido por completo"; }
    // Whether it reads, writes, renames or deletes that installation file.
    bool touches(std::string_view name) const;
    friend bool operator==(const PartKey& a, const PartKey& b) { return a.name_ == b.name_; }

private:
    explicit PartKey(std::string dataFile) : name_(std::move(dataFile)) {}
    std::string name_;
    const char* missing_ = nullptr;  // none: a conversion
    std::span<const char* const> touches_;
};

// Every installation file a part of the update touches, each once, in one
// order: the converted files (each with its backup and temporary names),
// the new data files, the program replacement's. The in-use check and the
// links check list them in it.
std::vector<std::string> filesTheUpdateTouches();

// The parts of an update in the order they run, the VirtualStore's two only
// when the installation has copies there.
std::vector<PartKey> updateParts(bool withVirtualCopies);

inline constexpr const char* kProgramName = kPreviousProgram.name;

const ConvertedFile* convertedFileNamed(std::string_view name);
const SetAsideFileName* setAsideFileNamed(std::string_view name);
bool isNewDataFile(std::string_view name);
// One of the files the update converts ("DadosCli.lpd").
bool isConvertedName(std::string_view name);
// Any file the update renames, writes, makes or deletes in the installation
// folder (its run record aside).
bool isTouchedName(std::string_view name);
// A file the update may delete: an earlier backup in the way of a new one,
// a converted file redone from its backup, or its own compressed copy.
bool isDeletableName(std::string_view name);

// The store program's printing options the update switches on.
inline constexpr std::array<const char*, 2> kPrintingOptionNames = {"ImpNotaVda", "ImpNotaVdaCli"};

// Values a part sets outside the installation folder (the store program's
// settings, the registry). Before the part changes one, the record keeps it
// as it was ("BEFORE NAME valor=TEXT", or "BEFORE NAME ABSENT" when there was
// none); the way back puts it back and says so ("UNDONE NAME valor=TEXT", or
// "UNDONE NAME REMOVED"). A record line may name only these values.
struct OutsideValues {
    const UpdatePart* part;
    std::span<const char* const> names;
    const char* before;   // one word
    const char* absent;
    const char* undone;   // two words, the first "desfaz"
    const char* removed;
};

inline constexpr OutsideValues kPrintingOptionValues = {
    &part::kOptions, kPrintingOptionNames, "opcao-anterior", "ausente", "desfaz opcao", "removida"};
// Each part's values; the way back puts them back in this order.
inline constexpr std::array<const OutsideValues*, 1> kOutsideValues = {&kPrintingOptionValues};

const OutsideValues* outsideValuesOf(std::string_view part);
// One of the names a part's values go by.
bool isOutsideValue(std::string_view part, std::string_view name);

// The roles a name read back from the run record may hold; a name outside
// its role is refused, so no record can lead a run to a file the update
// does not own.
//
// Any part of an update, the VirtualStore's two included.
bool isUpdatePart(std::string_view part);
// A file and its backup as the update pairs them.
bool isBackupPair(std::string_view name, std::string_view backup);
// A file the program replacement sets aside.
bool isSetAsideName(std::string_view name);
// A backup the first run may have found already there (an old backup).
bool isOldBackupName(std::string_view name);
// A file the update puts its own bytes under: the expanded program, a
// shipped file, a new data file.
bool isWrittenName(std::string_view name);
// What the way back may remove: files the update made, an unfinished
// conversion's file, the empty backup of a file the installation never had.
bool isRemovableName(std::string_view name);
// What the way back puts back from a backup.
bool isRestorableName(std::string_view name);
// A name the store's program itself reads (no backup, temporary or
// compressed copy): the update converts, replaces or makes it, the store may
// have changed it after the update, and the store's program may have
// written it into its VirtualStore.
bool isLiveFileName(std::string_view name);

}  // namespace renovex
