#include <gtest/gtest.h>

#include <string>

#include "common/folder_path.hpp"
#include "common/installation_folder.hpp"

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* path;
};

// The record and the boxes show these paths: the folder exactly as chosen
// (case, accents, a trailing backslash), one backslash, the name.
const JoinCase kJoins[] = {
    {"C:\\Arquivos de Programas\\Lúmitape", "DadosCli.lpd", "C:\\Arquivos de Programas\\Lúmitape\\DadosCli.lpd"},
    {"C:", "Renovex.log", "C:\\Renovex.log"},
    {"\\\\servidor\\Loja", "Caixa.lpd", "\\\\servidor\\Loja\\Caixa.lpd"},
    {"c:\\LOJA\\", "Lumitape.exe", "c:\\LOJA\\\\Lumitape.exe"},
};

TEST(InstallationFolder, KeepsThePathAsChosenAndJoinsNamesWithOneBackslash) {
    for (const JoinCase& join : kJoins) {
        SCOPED_TRACE(join.folder);
        const renovex::InstallationFolder folder{join.folder};
        EXPECT_EQ(folder.path(), join.folder);
        EXPECT_EQ(folder.file(join.name), join.path);
        // Folders that are not the installation's are joined the same way.
        EXPECT_EQ(renovex::fileInFolder(join.folder, join.name), join.path);
    }
}

}  // namespace
