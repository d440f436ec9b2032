/*
 * Turns an undo plan and the recorded update into one flat list of changes, without carrying any
 * of them out. File changes come from builders declared elsewhere, while changes outside the
 * folder are built here, each pairing an operation with the line that records it. The plan decides
 * which changes exist, and the recorded update supplies the earlier values they put back. List
 * order matters, since the changes are run in sequence.
 */
#include "wayback/way_back_changes.hpp"

#include "wayback/outside_values.hpp"
#include "wayback/virtual_undo.hpp"

namespace renovex {

namespace {

// The operation comes before its record line in the actions, so swapping them would list a change
// as done ahead of the attempt.
UndoChange outsideChange(std::string what, OutsideOperation operation, record::Event line, ChangeTexts texts) {
    UndoChange change;
    change.actions = {GuardedOutside{std::move(what), std::move(operation)}, RecordLine{std::move(line)}};
    change.texts = std::move(texts);
    return change;
}

// The same `before` feeds the operation, the record line and the text, so the three agree. With
// "1" the success text ends in " = 1"; with no earlier value it ends in the part's `removed`
// wording.
UndoChange valueChange(const OutsideValue& value, const std::optional<std::string>& before) {
    const ValuePutBack& putBack = putBackOf(value.part);
    return outsideChange(putBack.restoring + value.name, PutValueBack{value, before},
                         record::DesfazValor{value.part, value.name, before},
                         {putBack.named + value.name + (before ? " = " + *before : putBack.removed),
                          putBack.notBack + value.name + " não voltou a ser como era", {}});
}

UndoChange startupChange() {
    return outsideChange("Removendo o atalho de inicialização", RemoveStartupEntry{}, record::DesfazAtalho{},
                         {"atalho de inicialização removido", "o atalho de inicialização não foi removido", {}});
}

// An empty `before` means there was no version earlier, and the success text then reports a
// removal.
UndoChange versionChange(const std::optional<std::string>& before) {
    return outsideChange("Restaurando a versão no registro", PutVersionBack{before}, record::DesfazVersao{before},
                         {before ? "versão " + *before : "versão removida do registro",
                          "a versão no registro não voltou a ser como era", {}});
}

UndoChange virtualVersionChange(const std::optional<std::string>& before) {
    return outsideChange("Restaurando a versão no VirtualStore do registro", PutVirtualVersionBack{before},
                         record::DesfazVersaoVirtual{before},
                         {"versão no VirtualStore do registro como antes",
                          "a versão no VirtualStore do registro não voltou a ser como era", {}});
}

}  // namespace

std::vector<UndoChange> wayBackChanges(const UndoPlan& plan, const RecordedUpdate& recorded) {
    std::vector<UndoChange> changes;
    for (const std::string& name : plan.laterVirtualCopies) changes.push_back(laterVirtualCopyKeepChange(name));
    for (const FileRestore& restore : plan.restores) {
        changes.push_back(restoreChange(restore));
        // This name is the key that a VirtualStore copy's `waitsFor` refers to below, so both must
        // be spelled alike.
        changes.back().restores = restore.name;
    }
    // Only once the file's own backup is back: until then the folder's
    // name holds what the update made of the live data.
    for (const std::string& name : plan.virtualFiles) {
        changes.push_back(virtualPutBackChange(name, recorded));
        changes.back().waitsFor = name;
    }
    for (const FileRemoval& removal : plan.removals) changes.push_back(removalChange(removal));
    // `at` adds no missing entry, so every planned value needs one in `previousValues`.
    for (const OutsideValue& value : plan.values) changes.push_back(valueChange(value, recorded.previousValues.at(value)));
    if (plan.startupEntry) changes.push_back(startupChange());
    if (plan.version) changes.push_back(versionChange(recorded.previousVersion));
    // Dereferenced unchecked: the plan may set `virtualVersion` only when the record holds
    // `previousVirtualVersion`.
    if (plan.virtualVersion) changes.push_back(virtualVersionChange(*recorded.previousVirtualVersion));
    return changes;
}

}  // namespace renovex
