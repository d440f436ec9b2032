#pragma once
// Desfaz: puts back the version of Lumitape an update replaced, from the
// backups the update kept and its run record (Renovex.log). It asks first,
// and changes nothing unless every backup it needs is there and is the
// original the record describes.
#include "common/run_end.hpp"
#include "platform/platform.hpp"

namespace renovex {

constexpr const char* kWayBackTitle = "Desfazer a atualização do Lumitape";

// Ends Completed when the previous version is back (the record kept as
// Renovex.desfeito.log), Refused when a backup is missing or damaged.
RunEnd runWayBack(platform::Platform& platform);

}  // namespace renovex
