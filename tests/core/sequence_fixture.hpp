#pragma once
// A previous-version installation at the first default folder and an update
// package at the scripted program folder, for runs of the whole sequence.
#include <string>

#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"

namespace testsupport {

struct SequenceFixture {
    inline static const std::string kFolder = "C:\\Arquivos de Programas\\Lúmitape";
    inline static const std::string kPackage = "C:\\Pacote";

    ScriptedPlatform scripted;
    Bytes newProgram = bytesOf("MZ programa novo");
    Bytes oldProgram = bytesOf("MZ programa 1.1.0");

    SequenceFixture() {
        scripted.makeFolder(kFolder);
        scripted.writeFile(kFolder + "\\Lumitape.exe", oldProgram);
        scripted.writeFile(kPackage + "\\Lumitape.ex_", bytesOf("SZDD comprimido"));
        scripted.writeFile(kPackage + "\\expand.exe", bytesOf("MZ expand"));
        scripted.writeFile(kPackage + "\\DadosMid.lpd", bytesOf("midias novas"));
        scripted.writeFile(kPackage + "\\Config.ini", bytesOf("[Config]"));
        // The expansion program writes the program file and ends well.
        scripted.onProcess([this](const std::string&) {
            scripted.writeFile(kFolder + "\\Lumitape.exe", newProgram);
            return -1;
        });
    }

    std::string path(const std::string& name) const { return kFolder + "\\" + name; }
    Bytes file(const std::string& name) const { return scripted.readFile(path(name)); }
};

}  // namespace testsupport
