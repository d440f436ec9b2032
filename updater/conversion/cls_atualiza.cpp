/*
 * Binds the object to a platform and a progress report that must both outlive it.
 */
#include "conversion/cls_atualiza.hpp"

#include <utility>

namespace renovex {

ClsAtualiza::ClsAtualiza(platform::Platform& platform, ProgressReport& progress, InstallationFolder installationFolder)
    : platform_(platform), progress_(progress), folder_(std::move(installationFolder)) {}

}  // namespace renovex
