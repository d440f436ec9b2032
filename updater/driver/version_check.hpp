#pragma once
#include "platform/platform.hpp"

namespace renovex {

constexpr const char* kNewVersion = "1.2.1";
constexpr const char* kProductKey = "SOFTWARE\\Norvel\\Lumitape";
constexpr const char* kVersionValue = "Versão";

// True when the update goes on; false when the operator declined it.
bool verificaVersao(platform::Platform& platform);
// Stamps the new version; a refused write goes unreported.
void gravaVersao(platform::Platform& platform);

}  // namespace renovex
