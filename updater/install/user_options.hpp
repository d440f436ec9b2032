#pragma once
// Switches on the two printing options of the store's program.
#include "platform/settings.hpp"

namespace renovex {

// Saves "1" for "ImpNotaVda" and "ImpNotaVdaCli" under application
// "Lumitape", section "Opções". Failures reach the caller.
void gravaOpcoes(platform::Settings& settings);

}  // namespace renovex
