#pragma once
// The one description of the files an update moves, makes and restores:
// the update, its run record and the way back (Desfaz) all name files from
// here, and a name read back from the record is accepted only when it is
// one of these, in the role the record gives it.
#include <array>
#include <string>
#include <string_view>

namespace renovex {

// A data file converted through base.x and kept as base.ant.
struct ConvertedFileName {
    const char* name;  // "DadosCli.lpd"
    const char* base;  // "DadosCli"
    std::string backup() const { return std::string(base) + ".ant"; }
    std::string temporary() const { return std::string(base) + ".x"; }
};

// In the order the update converts them: the seven passes, then the cash file.
inline constexpr std::array<ConvertedFileName, 8> kConvertedFiles = {{
    {"Lumitape.ini", "Lumitape"},
    {"DadosCli.lpd", "DadosCli"},
    {"DadosDep.lpd", "DadosDep"},
    {"DadosFit.lpd", "DadosFit"},
    {"FitaSelo.lpd", "FitaSelo"},
    {"DadosFrn.lpd", "DadosFrn"},
    {"DadosLoc.lpd", "DadosLoc"},
    {"Caixa.lpd", "Caixa"},
}};

// A file the program replacement renames to its backup name before it puts
// the new one in its place.
struct SetAsideFileName {
    const char* name;    // "Lumitape.exe"
    const char* backup;  // "Lumitape110.bin"
};

// In the order the program replacement sets them aside.
inline constexpr std::array<SetAsideFileName, 3> kSetAsideFiles = {{
    {"Lumitape.exe", "Lumitape110.bin"},
    {"DadosMid.lpd", "DadosMid.ant"},
    {"Config.ini", "Config.ant"},
}};

// The data files the new version adds, made empty, in the order they are made.
inline constexpr std::array<const char*, 11> kNewDataFiles = {
    "DadosPrd.lpd", "HistFita.lpd", "HistProd.lpd", "RegMemos.lpd", "Memos.lpd", "PosLivCx.lpd",
    "LivroCx.lpd",  "PosLivFt.lpd", "LivroFts.lpd", "PosFtDev.lpd", "FitasDev.lpd",
};

// The compressed program, copied into the installation and expanded there.
inline constexpr const char* kCompressedProgramName = "Lumitape.ex_";
inline constexpr const char* kProgramName = "Lumitape.exe";

const ConvertedFileName* convertedFileNamed(std::string_view name);
const SetAsideFileName* setAsideFileNamed(std::string_view name);
bool isNewDataFile(std::string_view name);
// Any file the update renames, writes, makes or deletes in the installation
// folder (its run record aside).
bool isTouchedName(std::string_view name);
// A file the update may delete: an earlier backup in the way of a new one,
// a converted file redone from its backup, or its own compressed copy.
bool isDeletableName(std::string_view name);

}  // namespace renovex

namespace renovex {
// The store program's printing options the update switches on.
inline constexpr std::array<const char*, 2> kPrintingOptionNames = {"ImpNotaVda", "ImpNotaVdaCli"};
}  // namespace renovex
