#pragma once
// Switches on the two printing options of the store's program.
#include <array>

#include "common/update_files.hpp"
#include "platform/settings.hpp"

namespace renovex {

constexpr const char* kOptionsApplication = "Lumitape";
constexpr const char* kOptionsSection = "Opções";
constexpr std::array<const char*, 2> kPrintingOptions = kPrintingOptionNames;

// Saves "1" for "ImpNotaVda" and "ImpNotaVdaCli" under application
// "Lumitape", section "Opções". Failures reach the caller.
void gravaOpcoes(platform::Settings& settings);

}  // namespace renovex
