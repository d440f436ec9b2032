#include "common/run_record.hpp"

#include <cstdio>

#include "common/file_names.hpp"
#include "common/update_files.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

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

void addEvents(RecordedUpdate& update, const std::vector<Event>& events) {
    RecordedUpdateBuilder builder{update};
    for (const Event& event : events) std::visit(builder, event);
}

platform::MessageBox recordBox(const std::string& path, const platform::Failure& failure) {
    return platform::MessageBox{"Não foi possível gravar o registro da atualização:\n" + path + "\n\n" +
                                    failure.description() +
                                    "\n\nNada é alterado sem o registro. Repetir tenta de novo; Cancelar para "
                                    "aqui, e a próxima execução continua de onde parou.",
                                "Erro", platform::Buttons::RetryCancel, platform::Icon::Exclamation,
                                platform::DefaultButton::First};
}

}  // namespace

RecordedUpdate foldEvents(const std::vector<Event>& events) {
    RecordedUpdate update;
    addEvents(update, events);
    return update;
}

std::string recordDate(const platform::CalendarDate& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
    return text;
}

RunRecord::RunRecord(platform::Platform& platform, InstallationFolder installationFolder)
    : platform_(platform), folder_(std::move(installationFolder)) {}

RunRecord::RunRecord(platform::Platform& platform) : platform_(platform) {}

bool RunRecord::exists() {
    return folder_ && pathExists(platform_.files, path());
}

const RecordedUpdate& RunRecord::read() {
    std::string text = memory_;
    if (folder_) {
        text.clear();
        if (exists()) {
            auto file = platform_.files.openForReading(path());
            std::vector<std::uint8_t> chunk(kReadChunk);
            std::int64_t position = 1;
            for (;;) {
                const std::size_t got = file->read(position, chunk);
                if (got == 0) break;
                text.append(reinterpret_cast<const char*>(chunk.data()), got);
                position += static_cast<std::int64_t>(got);
            }
            file->close();
        }
    }
    ParsedRecord parsed = parseRecord(text);
    recorded_ = foldEvents(parsed.events);
    recorded_.rejectedLines = parsed.rejectedLines;
    recorded_.damagedLine = parsed.damagedLine;
    return recorded_;
}

void RunRecord::append(const std::string& text) {
    if (!folder_) {
        if (!memory_.empty() && memory_.back() != '\n') memory_ += '\n';
        memory_ += text;
        return;
    }
    const bool created = !exists();
    auto file = platform_.files.openByteFile(path());
    std::string bytes = text;
    const std::int64_t length = file->length();
    if (length > 0) {
        // A line torn by a crash is ended first, so that it stays a line of
        // its own (rejected by its checksum) and never swallows this one; the
        // mark after it tells a reader it is torn, not damaged.
        std::uint8_t last[1] = {0};
        file->read(length, last);
        if (last[0] != '\n') bytes = "\n" + format(Cortada{}) + "\n" + bytes;
    }
    file->write(length + 1, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    file->flush();
    file->close();
    if (created) platform_.files.syncFolder(folder_->path());
}

void RunRecord::write(const Event& event) {
    write(std::vector<Event>{event});
}

void RunRecord::write(const std::vector<Event>& events) {
    if (events.empty()) return;
    std::string text;
    for (const Event& event : events) text += format(event) + "\n";
    for (;;) {
        try {
            append(text);
            break;
        } catch (const platform::Failure& failure) {
            // No change may go past its line: Ignorar is no way on here.
            const platform::Answer answer = platform_.dialogs.showMessage(recordBox(path(), failure));
            if (answer != platform::Answer::Retry) throw RecordStopped{};
        }
    }
    addEvents(recorded_, events);
}

}  // namespace renovex
