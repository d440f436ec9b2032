#pragma once
// The whole behaviour of LumitapeTemp: a warning naming the next update.
#include "platform/dialogs.hpp"

namespace lumitape_temp {

// Shows the warning and returns when the operator has closed it.
void runLumitapeTemp(platform::Dialogs& dialogs);

}  // namespace lumitape_temp
