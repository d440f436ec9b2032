/*
 * Gives each answer its button caption as UTF-8 text; a value outside the enumeration passes the
 * switch and gives an empty text.
 */
#include "platform/dialogs.hpp"

namespace platform {

std::string captionOf(Answer answer) {
    switch (answer) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancelar";
    case Answer::Yes: return "Sim";
    case Answer::No: return "Não";
    case Answer::Abort: return "Anular";
    case Answer::Retry: return "Repetir";
    case Answer::Ignore: return "Ignorar";
    }
    return {};
}

}  // namespace platform
