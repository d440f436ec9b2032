#pragma once
// A record line that could not be written, put to the operator: no change
// may go past its line, so Ignorar is no way on here. Repetir tries again;
// Cancelar stops the program there, and the next run goes on from it.
#include <string>

#include "platform/dialogs.hpp"
#include "platform/failure.hpp"

namespace renovex {

// True when the operator chose to try again.
bool operatorRetriesRecordLine(platform::Dialogs& dialogs, const std::string& recordPath,
                               const platform::Failure& failure);

}  // namespace renovex
