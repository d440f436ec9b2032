#include "record/record_fold.hpp"

namespace renovex {

namespace {

using namespace record;

// Each event's meaning for what a later run knows, added to the update.
struct RecordedUpdateBuilder {
    RecordedUpdate& update;

    void operator()(const Inicio& e) {
        if (!update.present) {
            update.previousVersion = e.previousVersion;
            update.firstFolder = e.folder;
        }
        update.present = true;
        ++update.runs;
        update.lastRunEnded = false;
    }
    void operator()(const Etapa& e) { update.partsBegun.insert(e.part); }
    void operator()(const Feito& e) { update.partsDone.insert(e.part); }
    void operator()(const Passe& e) {
        RecordedConversion& conversion = update.conversions[e.name];
        if (!conversion.lastStart) conversion.absentBefore = !e.source && e.from == e.name;
        conversion.lastStart = e;
        conversion.converted.reset();
        // The first fingerprint holds: a redo reads the original from wherever it is.
        if (!conversion.original) conversion.original = e.source;
        update.lastPassStarted = e.name;
        update.partsBegun.insert(e.name);
    }
    void operator()(const Convertido& e) {
        const auto found = update.conversions.find(e.name);
        if (found == update.conversions.end()) return;
        // The first fingerprint holds: a redo reads the original from wherever it is.
        if (!found->second.original) found->second.original = e.original;
        found->second.converted = e;
        found->second.made.push_back(e.converted);
    }
    void operator()(const Apagando&) {}
    // The first fingerprint holds: a later run never sets aside what this
    // update put under that name. A file set aside was there after all: an
    // earlier "absent" must not lead the way back to delete it.
    void operator()(const Guardando& e) {
        update.setAside.try_emplace(e.name, e.original);
        update.foundAbsent.erase(e.name);
    }
    void operator()(const Ausente& e) {
        if (update.setAside.count(e.name) == 0) update.foundAbsent.insert(e.name);
    }
    void operator()(const Criado& e) { update.created.insert(e.name); }
    // Only what the first run found before it changed anything is an old backup.
    void operator()(const Encontrado& e) {
        if (update.runs == 1 && update.partsBegun.empty()) update.foundInTheWay.try_emplace(e.name, e.fingerprint);
    }
    void operator()(const Gravado& e) { update.written[e.name] = e.fingerprint; }
    void operator()(const Cortada&) {}
    void operator()(const DesfazMantido& e) { update.wayBack.kept[e.name] = e.kept; }
    // The first reading holds: a later run would read what this update wrote.
    void operator()(const ValorAnterior& e) { update.previousValues.try_emplace(OutsideValue{e.part, e.name}, e.value); }
    void operator()(const AtalhoAnterior& e) {
        if (!update.startupEntryBefore) update.startupEntryBefore = e.present;
    }
    void operator()(const Erro&) {}
    void operator()(const Fim& e) {
        update.lastRunEnded = true;
        if (e.how == Fim::How::Completo || e.how == Fim::How::ComErros) update.completed = true;
    }
    void operator()(const Resumo&) {}
    // The checks before a run changes anything: the technician's to read.
    void operator()(const Espaco&) {}
    void operator()(const EmUso&) {}
    void operator()(const DesfazInicio&) { update.wayBack.started = true; }
    void operator()(const DesfazRestaurando& e) { update.wayBack.restoring.insert(e.name); }
    void operator()(const DesfazRestaurado& e) { update.wayBack.restored.insert(e.name); }
    void operator()(const DesfazRemovido& e) { update.wayBack.removed.insert(e.name); }
    void operator()(const DesfazAusente& e) { update.wayBack.removed.insert(e.name); }
    void operator()(const DesfazValor& e) { update.wayBack.valuesPutBack.insert(OutsideValue{e.part, e.name}); }
    void operator()(const DesfazAtalho&) { update.wayBack.startupEntryRemoved = true; }
    void operator()(const DesfazVersao&) { update.wayBack.versionPutBack = true; }
    void operator()(const DesfazErro&) {}
    void operator()(const VirtualStore& e) {
        if (!update.virtualStore) update.virtualStore = e;
    }
    void operator()(const Virtual& e) {
        update.virtualFiles.try_emplace(e.name, RecordedVirtualFile{e.live, e.folderCopy});
    }
    void operator()(const Operador& e) {
        if (!update.operatorAccount) update.operatorAccount = e;
    }
    // Decided again from the VirtualStore's files by every run of the way back.
    void operator()(const DesfazVirtualDepois&) {}
    void operator()(const VirtualAntigo& e) { update.staleVirtualFiles.try_emplace(e.name, e.fingerprint); }
    void operator()(const VersaoVirtualAnterior& e) {
        if (!update.previousVirtualVersion) update.previousVirtualVersion = e.value;
    }
    void operator()(const DesfazVirtual& e) { update.wayBack.virtualFilesPutBack.insert(e.name); }
    void operator()(const DesfazVersaoVirtual&) { update.wayBack.virtualVersionPutBack = true; }
    void operator()(const DesfazFim& e) {
        if (e.how == DesfazFim::How::Completo) update.wayBack.completed = true;
    }
};

}  // namespace

std::optional<FileFingerprint> RecordedUpdate::virtualCopyOf(const std::string& name) const {
    if (const auto stale = staleVirtualFiles.find(name); stale != staleVirtualFiles.end()) return stale->second;
    if (const auto live = virtualFiles.find(name); live != virtualFiles.end()) return live->second.live;
    return std::nullopt;
}

void addEvents(RecordedUpdate& update, const std::vector<Event>& events) {
    RecordedUpdateBuilder builder{update};
    for (const Event& event : events) std::visit(builder, event);
}

RecordedUpdate foldEvents(const std::vector<Event>& events) {
    RecordedUpdate update;
    addEvents(update, events);
    return update;
}

}  // namespace renovex
