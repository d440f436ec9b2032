#pragma once
#include "common/update_files.hpp"
#include "platform/failure.hpp"
#include "platform/platform.hpp"

namespace renovex {

constexpr const char* kProductKey = "SOFTWARE\\Norvel\\Lumitape";
constexpr const char* kVersionValue = "Versão";

// True when the update goes on; false when the operator declined it.
bool verificaVersao(platform::Platform& platform);
// Stamps the new version; a failure, or a value the registry refuses, shows
// the stop box. True when the version is written.
bool gravaVersao(platform::Platform& platform);

// A registry call's refusal (its return code) as a failure whose
// description says why, for the error box.
platform::Failure registryRefusal(long code);

}  // namespace renovex
