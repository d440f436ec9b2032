/*
 * Puts a failed record write to the operator in one Retry/Cancel box, with the record's path and
 * the failure's description, and reduces the answer to a yes or no.
 */
#include "record/record_line_box.hpp"

namespace renovex {

bool operatorRetriesRecordLine(platform::Dialogs& dialogs, const std::string& recordPath,
                               const platform::Failure& failure) {
    const platform::MessageBox box{"Não foi possível gravar o registro da atualização:\n" + recordPath + "\n\n" +
                                       failure.description() +
                                       "\n\nNada é alterado sem o registro. Repetir tenta de novo; Cancelar para "
                                       "aqui, e a próxima execução continua de onde parou.",
                                   "Erro", platform::Buttons::RetryCancel, platform::Icon::Exclamation,
                                   platform::DefaultButton::First};
    // Any answer but Retry gives false, on which RunRecord::writeUnlessStopped leaves its loop.
    return dialogs.showMessage(box) == platform::Answer::Retry;
}

}  // namespace renovex
