/*
 * Answers, by exact and case-sensitive comparison with the header's constant tables, which role a
 * file, part or value name may hold. The lookups return a table entry or null, and the yes-or-no
 * checks are built from them or scan the tables directly. The lists of parts and touched files
 * come from the same tables, so a new table entry reaches both the checks and the lists. Nothing
 * here touches the disk; the one thing kept between calls is a constant list of parts.
 */
#include "common/update_files.hpp"

#include <algorithm>

namespace renovex {

// The pointer leads into a constant table, so it stays valid for the whole run and the caller
// frees nothing; an unknown name gives null.
const ConvertedFile* convertedFileNamed(std::string_view name) {
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

const SetAsideFileName* setAsideFileNamed(std::string_view name) {
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

bool isNewDataFile(std::string_view name) {
    for (const char* file : kNewDataFiles) {
        if (name == file) return true;
    }
    return false;
}

// A set-aside file counts only by its backup: "Lumitape110.bin" passes, "Lumitape.exe" does not.
// New data files are refused too.
bool isDeletableName(std::string_view name) {
    if (name == kCompressedProgramName || convertedFileNamed(name) != nullptr) return true;
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.backup() || name == file.temporary()) return true;
    }
    for (const SetAsideFileName& file : kSetAsideFiles) {
        if (name == file.backup) return true;
    }
    return false;
}

bool isTouchedName(std::string_view name) {
    return isDeletableName(name) || setAsideFileNamed(name) != nullptr || isNewDataFile(name);
}

// With virtual copies the list has 2 + 8 + 6 = 16 parts; without them "virtualstore" and
// "virtualstore-fim" drop out, leaving 14.
std::vector<PartKey> updateParts(bool withVirtualCopies) {
    std::vector<PartKey> all;
    const auto add = [&](const UpdatePart& part) {
        if (withVirtualCopies || !part.virtualStoreOnly) all.emplace_back(part);
    };
    for (const UpdatePart& part : part::kBeforeConversions) add(part);
    for (const ConvertedFile& file : kConvertedFiles) all.emplace_back(file);
    for (const UpdatePart& part : part::kAfterConversions) add(part);
    return all;
}

namespace {

// A pass writes its data file's three names and the memo store; while any
// pass is left, every new data file is asked about, as the check always did.
bool touchedByConversion(std::string_view dataFile, std::string_view name) {
    // Cut at the last dot: "DadosCli.lpd" gives "DadosCli", hence "DadosCli.ant" and "DadosCli.x".
    // A name with no dot is kept whole.
    const std::string_view base = dataFile.substr(0, dataFile.rfind('.'));
    if (name == dataFile || name == backupNameOf(base) || name == temporaryNameOf(base)) return true;
    return std::find(kNewDataFiles.begin(), kNewDataFiles.end(), name) != kNewDataFiles.end();
}

}  // namespace

bool PartKey::touches(std::string_view name) const {
    // Only a conversion has no missing text, so the null pointer tells the two kinds apart. A part
    // that lists no files answers false for every name.
    if (missing_ == nullptr) return touchedByConversion(name_, name);
    return std::find(touches_.begin(), touches_.end(), name) != touches_.end();
}

std::vector<std::string> filesTheUpdateTouches() {
    std::vector<std::string> names;
    for (const ConvertedFile& file : kConvertedFiles) {
        names.emplace_back(file.name);
        names.push_back(file.backup());
        names.push_back(file.temporary());
    }
    for (const char* name : kNewDataFiles) names.emplace_back(name);
    for (const char* name : kProgramPartFiles) names.emplace_back(name);
    return names;
}

bool isUpdatePart(std::string_view part) {
    // Built once, with the VirtualStore's parts included, so their names are accepted whether or
    // not this installation has copies there.
    static const std::vector<PartKey> parts = updateParts(true);
    for (const PartKey& known : parts) {
        if (part == known.name()) return true;
    }
    return false;
}

const OutsideValues* outsideValuesOf(std::string_view part) {
    for (const OutsideValues* values : kOutsideValues) {
        if (part == values->part->name) return values;
    }
    return nullptr;
}

// The name must belong to that very part: "ImpNotaVda" is accepted under "opcoes" and refused
// under "programa".
bool isOutsideValue(std::string_view part, std::string_view name) {
    const OutsideValues* values = outsideValuesOf(part);
    if (values == nullptr) return false;
    for (const char* known : values->names) {
        if (name == known) return true;
    }
    return false;
}

bool isBackupPair(std::string_view name, std::string_view backup) {
    if (const ConvertedFile* converted = convertedFileNamed(name)) return backup == converted->backup();
    if (const SetAsideFileName* setAside = setAsideFileNamed(name)) return backup == setAside->backup;
    return false;
}

bool isSetAsideName(std::string_view name) {
    return setAsideFileNamed(name) != nullptr;
}

// Of the set-aside files only the program's backup counts; "DadosMid.ant" and "Config.ant" are
// refused.
bool isOldBackupName(std::string_view name) {
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.backup()) return true;
    }
    return name == kPreviousProgram.backup;
}

bool isWrittenName(std::string_view name) {
    return isSetAsideName(name) || isNewDataFile(name);
}

bool isConvertedName(std::string_view name) {
    return convertedFileNamed(name) != nullptr;
}

// A converted file's own name is refused: "DadosCli.x" may go, "DadosCli.lpd" may not.
bool isRemovableName(std::string_view name) {
    if (isWrittenName(name) || name == kCompressedProgramName) return true;
    // An unfinished conversion's file, and the empty backup of a converted
    // file the installation never had (the file itself: "desfaz ausente").
    for (const ConvertedFile& file : kConvertedFiles) {
        if (name == file.backup() || name == file.temporary()) return true;
    }
    return false;
}

// New data files are left out, since they have no backup to come back from.
bool isRestorableName(std::string_view name) {
    return convertedFileNamed(name) != nullptr || isSetAsideName(name);
}

bool isLiveFileName(std::string_view name) {
    return convertedFileNamed(name) != nullptr || isWrittenName(name);
}

}  // namespace renovex
