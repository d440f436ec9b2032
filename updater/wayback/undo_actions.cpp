#include "wayback/undo_actions.hpp"

#include "common/update_files.hpp"

namespace renovex {

namespace {

// The line that says the name is settled.
record::Event gone(const FileRemoval& removal) {
    if (removal.absentBefore) return record::DesfazAusente{removal.name};
    return record::DesfazRemovido{removal.name};
}

// A file the store wrote into since the update: kept under a name that
// says so, in place of being removed.
UndoChange keepChange(const FileRemoval& removal, const std::string& kept) {
    const std::string& name = removal.name;
    UndoChange change;
    if (!removal.keptOnRecord) change.actions.push_back(RecordLine{record::DesfazMantido{name, kept}});
    change.actions.push_back(Guarded{"Guardando " + name + " como " + kept, {RenameIfPresent{name, kept}, SyncFolder{}}});
    change.actions.push_back(RecordLine{gone(removal)});
    change.texts = {name + " guardado como " + kept, name + " não foi guardado como " + kept, {}};
    return change;
}

}  // namespace

// At every moment the original is on the disk under one of its two names:
// the name's file steps aside before the backup takes the name, and goes
// only once the name holds the original again.
UndoChange restoreChange(const FileRestore& restore) {
    const std::string& name = restore.name;
    const std::string what = "Restaurando " + name + " a partir de " + restore.backup;
    // What the store wrote since the update is kept; only the update's own file goes.
    const std::string aside = restore.keepAs ? *restore.keepAs : setAsideNewName(name);
    UndoChange change;
    if (!restore.backupInPlace) {
        if (!restore.restoringOnRecord) {
            change.actions.push_back(RecordLine{record::DesfazRestaurando{name, restore.backup}});
        }
        if (restore.keepAs && !restore.keptOnRecord) {
            change.actions.push_back(RecordLine{record::DesfazMantido{name, aside}});
        }
        change.actions.push_back(Guarded{what, {RenameIfPresent{name, aside}, SyncFolderIfChanged{}}});
        change.actions.push_back(Guarded{what, {Rename{restore.backup, name}, SyncFolder{}}});
    }
    // Told restored only when the name holds the original again.
    change.actions.push_back(Guarded{what, {VerifyOriginal{name, restore.original}}});
    Guarded cleanUp{what, {}};
    if (!restore.keepAs) cleanUp.operations.push_back(RemoveIfPresent{aside});
    for (const std::string& leftover : restore.leftovers) cleanUp.operations.push_back(RemoveIfPresent{leftover});
    cleanUp.operations.push_back(SyncFolder{});
    change.actions.push_back(std::move(cleanUp));
    change.actions.push_back(RecordLine{record::DesfazRestaurado{name}});
    change.texts = {name + " ← " + restore.backup, name + " não voltou a ser a cópia " + restore.backup,
                    name + " não confere com a cópia que a atualização guardou"};
    return change;
}

UndoChange removalChange(const FileRemoval& removal) {
    if (removal.keepAs) return keepChange(removal, *removal.keepAs);
    const std::string& name = removal.name;
    UndoChange change;
    change.actions.push_back(Guarded{"Removendo " + name, {RemoveIfPresent{name}, SyncFolder{}}});
    change.actions.push_back(RecordLine{gone(removal)});
    // A file the update had already taken away again is no news.
    change.quietWhenNothingWasThere = true;
    const std::string why = removal.absentBefore ? " (não existia antes da atualização)" : "";
    change.texts = {name + " removido" + why, name + " não foi removido" + why, {}};
    return change;
}

}  // namespace renovex
