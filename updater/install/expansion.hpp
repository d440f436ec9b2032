#pragma once
// Expanding a compressed file of the update package with the platform's
// expansion program, and the short (8.3) form of a path it needs.
#include <string>

#include "common/installation_folder.hpp"
#include "platform/platform.hpp"

namespace renovex {

// The text before its first NUL character; the whole text when it has none.
std::string cortaNulo(const std::string& text);

// The short form of an existing path. Raises Failure(FileNotFound) when the
// platform gives none.
std::string pegaCaminhoCurto(platform::Processes& processes, const std::string& path);

// Expands compressedPath into targetName in the installation folder with
// "\expand.exe" of the updater folder, and waits for it. Reports every
// failure itself and always returns: true when the expansion program ran
// and reported success.
bool expandeArquivo(platform::Platform& platform, const InstallationFolder& installationFolder,
                    std::string compressedPath, const std::string& targetName);

}  // namespace renovex
