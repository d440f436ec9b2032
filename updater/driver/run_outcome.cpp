/*
 * Turns the state of the run record into the end of a run: the closing line, the final box and the
 * summary. missingParts compares the parts that apply with those recorded as done, and recordEnd
 * chooses the outcome from that list and the count of ignored errors. closeWithSummary comes last,
 * so that its lines follow the end line.
 */
#include "driver/run_outcome.hpp"

#include "common/update_files.hpp"
#include "driver/run_summary.hpp"
#include "driver/update_texts.hpp"
#include "driver/virtual_store.hpp"

namespace renovex {

using platform::Buttons;
using platform::DefaultButton;
using platform::Icon;
using platform::MessageBox;

std::vector<std::string> missingParts(const RecordedUpdate& recorded) {
    std::vector<std::string> missing;
    for (const PartKey& part : partsOf(recorded)) {
        if (!recorded.done(part)) missing.push_back(part.missingText());
    }
    return missing;
}

std::vector<PartKey> partsOf(const RecordedUpdate& recorded) {
    return updateParts(recorded.hasVirtualCopies());
}

std::string incompleteMessage(const std::vector<std::string>& missing, int ignoredErrors,
                              const std::string& recordPath) {
    std::string text = "A atualização NÃO foi concluída.\n\n";
    text += dashedList(missing);
    if (ignoredErrors == 1) text += "- 1 erro foi ignorado\n";
    if (ignoredErrors > 1) text += "- " + std::to_string(ignoredErrors) + " erros foram ignorados\n";
    text += "\nO registro da atualização está em:\n" + recordPath + "\n\n";
    // With nothing missing, only ignored errors brought the run here; another run would find every
    // part done, so the text points to support.
    text += missing.empty() ? "Contate o suporte." : "Execute o Renovex novamente para completar a atualização.";
    return text;
}

// Writes the line before returning the box, so a failed write never yields a success message.
RunEndReport recordEnd(RunRecord& record, int ignoredErrors) {
    const std::vector<std::string> missing = missingParts(record.recorded());
    if (missing.empty() && ignoredErrors == 0) {
        record.write(record::Fim{record::Fim::How::Completo, {}, 0});
        return {true, MessageBox{kFinalMessage, std::nullopt, Buttons::Ok, Icon::Information, DefaultButton::First}};
    }
    // Missing parts outweigh ignored errors: none missing and 2 ignored gives ComErros, while 1
    // missing and 2 ignored gives Incompleto, with the count kept in both.
    record::Fim end{missing.empty() ? record::Fim::How::ComErros : record::Fim::How::Incompleto, {}, ignoredErrors};
    for (const PartKey& part : partsOf(record.recorded())) {
        // The record gets part.name(), whereas the box shows the operator's wording from
        // missingText().
        if (!missing.empty() && !record.done(part)) end.missing.push_back(part.name());
    }
    record.write(end);
    return {false, MessageBox{incompleteMessage(missing, ignoredErrors, record.path()), std::nullopt, Buttons::Ok,
                              Icon::Exclamation, DefaultButton::First}};
}

void closeWithSummary(platform::Platform& platform, const InstallationFolder& folder, RunRecord& record) {
    std::vector<std::string> lines = summaryLines(platform.files, folder, record.recorded(), record.path());
    for (std::string& line : virtualStoreSummaryLines(record.recorded())) lines.push_back(std::move(line));
    std::vector<record::Event> summary;
    // Each summary line becomes its own event, and the same lines are then shown on screen, so the
    // record and the display agree.
    for (const std::string& line : lines) summary.push_back(record::Resumo{line});
    // The run's end is on the disk already; the summary only describes it.
    record.writeUnlessStopped(summary);
    platform.application.showSummary(summaryText(kSummaryTitle, lines));
}

}  // namespace renovex
