#pragma once
#include <string>

#include "common/update_files.hpp"
#include "platform/platform.hpp"

namespace renovex {

constexpr const char* kDefaultFolder1 = "C:\\Arquivos de Programas\\Lúmitape";
constexpr const char* kDefaultFolder2 = "C:\\Arquivos de Programas\\Lumitape";
constexpr const char* kBrowserTitle = "Selecione a pasta onde está instalado o Lumitape no seu computador :";

// The installation folder: a default folder holding the client file, else
// one the operator chooses, asked again until it holds the client file.
// Empty when the operator ended the search with Abort.
std::string procuraPasta(platform::Platform& platform);

// frmAtualiza's checks of a chosen folder: the path without one trailing
// backslash, or empty on cancel or for something that is not a folder.
std::string pegaCaminho(platform::Platform& platform);

// The chosen folder's path, empty on cancel.
std::string browseForFolder(platform::Dialogs& dialogs, const std::string& title);

}  // namespace renovex
