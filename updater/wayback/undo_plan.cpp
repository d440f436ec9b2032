#include "wayback/undo_plan.hpp"

#include "common/checksum.hpp"
#include "common/file_names.hpp"
#include "conversion/converted_data_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

// The files the program replacement sets aside, in its order.
constexpr const char* kSetAsideOrder[] = {"Lumitape.exe", "DadosMid.lpd", "Config.ini"};
constexpr const char* kCompressedProgram = "Lumitape.ex_";

class Planner {
public:
    Planner(platform::FileSystem& files, const std::string& folder, const RecordedUpdate& recorded)
        : files_(files), folder_(folder), recorded_(recorded) {}

    UndoPlan plan() {
        for (const ConvertedDataFile& file : convertedDataFiles()) planConverted(file);
        for (const char* name : kSetAsideOrder) planSetAside(name);
        for (const auto& [name, setAside] : recorded_.setAside) {
            if (!isSetAsideName(name)) planSetAside(name);
        }
        for (const std::string& name : recorded_.created) remove(name);
        for (const std::string& name : recorded_.foundAbsent) remove(name);
        if (recorded_.partsBegun.count("programa") != 0) remove(kCompressedProgram);
        for (const auto& [option, value] : recorded_.previousOptions) {
            if (way().settled.count(option) == 0) plan_.options.push_back(option);
        }
        plan_.startupEntry = recorded_.startupEntryBefore == false && way().settled.count("atalho") == 0;
        plan_.version = recorded_.partsBegun.count("versao") != 0 && way().settled.count("versao") == 0;
        return std::move(plan_);
    }

private:
    const RecordedWayBack& way() const { return recorded_.wayBack; }
    std::string path(const std::string& name) const { return folder_ + "\\" + name; }
    bool present(const std::string& name) { return fileExists(files_, path(name)); }

    static bool isSetAsideName(const std::string& name) {
        for (const char* known : kSetAsideOrder) {
            if (name == known) return true;
        }
        return false;
    }

    // Whether the file is the original the record describes; a file that
    // is missing, different or unreadable becomes a problem when `needed`.
    bool isOriginal(const std::string& name, const std::optional<FileFingerprint>& original, bool needed) {
        try {
            if (!present(name)) {
                if (needed) plan_.problems.push_back(name + ": não foi encontrado");
                return false;
            }
            if (!original) {
                if (needed) plan_.problems.push_back(name + ": o registro não traz o tamanho e a soma de verificação");
                return false;
            }
            if (fingerprintOf(files_, path(name)) == *original) return true;
            if (needed) plan_.problems.push_back(name + ": está danificado (não confere com o registro)");
        } catch (const platform::Failure& failure) {
            if (needed) plan_.problems.push_back(name + ": não pôde ser lido (" + failure.description() + ")");
        }
        return false;
    }

    // The backup takes the name back: it must be the original. Once it has
    // (an earlier way back), the name must hold the original before what is
    // left of the new file goes.
    void restore(const std::string& name, const std::string& backup, const std::optional<FileFingerprint>& original,
                 std::vector<std::string> leftovers) {
        FileRestore step{name, backup, false, std::move(leftovers)};
        step.backupInPlace = way().restoring.count(name) != 0 && !present(backup);
        isOriginal(step.backupInPlace ? name : backup, original, true);
        plan_.restores.push_back(std::move(step));
    }

    void remove(const std::string& name) {
        if (way().removed.count(name) == 0) plan_.removals.push_back(name);
    }

    void planConverted(const ConvertedDataFile& file) {
        if (way().restored.count(file.name) != 0) return;
        const auto start = recorded_.passStarts.find(file.name);
        const bool done = recorded_.partsDone.count(file.name) != 0;
        if (start == recorded_.passStarts.end() && !done) return;  // never begun: untouched
        const std::optional<FileFingerprint> original =
            start == recorded_.passStarts.end() ? std::nullopt : std::optional(start->second.original);
        // Where the original is: it becomes the backup only once the
        // converted file is on the disk, and then by the first rename.
        bool originalAtBackup = done || way().restoring.count(file.name) != 0;
        if (!originalAtBackup && recorded_.converted.count(file.name) != 0) {
            originalAtBackup = !(present(file.temporary()) && present(file.name));
        }
        if (originalAtBackup) {
            restore(file.name, file.backup(), original, {file.temporary()});
        } else {
            remove(file.temporary());
        }
    }

    void planSetAside(const std::string& name) {
        if (way().restored.count(name) != 0) return;
        const auto found = recorded_.setAside.find(name);
        if (found == recorded_.setAside.end()) return;
        const SetAsideFile& file = found->second;
        // Only the intent is recorded: the rename may not have happened, and
        // then the file under its own name is still the original.
        if (!file.renamed && way().restoring.count(name) == 0 && isOriginal(name, file.original, false)) return;
        restore(name, file.backup, file.original, {});
    }

    platform::FileSystem& files_;
    const std::string& folder_;
    const RecordedUpdate& recorded_;
    UndoPlan plan_;
};

}  // namespace

std::string setAsideNewName(const std::string& name) {
    return name + ".novo";
}

UndoPlan planWayBack(platform::FileSystem& files, const std::string& folder, const RecordedUpdate& recorded) {
    return Planner(files, folder, recorded).plan();
}

}  // namespace renovex
