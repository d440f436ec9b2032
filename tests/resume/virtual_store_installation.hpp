#pragma once
// An installation as the store's program leaves it on Windows with user
// account control: its data files written since the installation live in
// the operator's VirtualStore, and the folder holds older copies (or none)
// under the same names. The live data are the resume suites' installation,
// so an update of it must end as an update of that installation kept in the
// folder would.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/sequence_fixture.hpp"
#include "driver/update_sequence.hpp"
#include "resume/sweep_installation.hpp"
#include "sample/sample_installation.hpp"
#include "support/folder_bytes.hpp"
#include "support/update_vocabulary.hpp"

namespace virtualstoretest {

using testsupport::Bytes;
using testsupport::FolderBytes;
using testsupport::SequenceFixture;

// A Brazilian 64-bit Windows with user account control: "C:\Arquivos de
// Programas" is a junction to "C:\Program Files", whose final path Windows
// mirrors, and the 32-bit program's HKLM\SOFTWARE is Wow6432Node.
inline const std::string kStore = "C:\\Users\\operador\\AppData\\Local\\VirtualStore\\Program Files\\Lúmitape";
inline const std::string kVirtualKey =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Wow6432Node\\Norvel\\Lumitape";
inline const std::string kMachineKey = "SOFTWARE\\Norvel\\Lumitape";

inline platform::VirtualizationFacts storePcFacts() {
    platform::VirtualizationFacts facts;
    facts.systemVirtualizes = true;
    facts.windows64 = true;
    facts.userAccountControl = true;
    facts.virtualizationPolicy = true;
    facts.operatorVirtualizationAllowed = true;
    facts.folder = "C:\\Program Files\\Lúmitape";
    facts.virtualizedRoots = {"C:\\Program Files", "C:\\Program Files (x86)", "C:\\ProgramData", "C:\\Windows"};
    facts.operatorLocalAppData = "C:\\Users\\operador\\AppData\\Local";
    facts.operatorUserKey = platform::RegistryLocation{platform::kHiveCurrentUser, ""};
    return facts;
}

// When the installation's files were written: the folder's at the
// installation, the VirtualStore's since, as the store worked.
inline const platform::WriteTime kInstalled{915184800, {1999, 1, 1}, 10, 0};
inline const platform::WriteTime kLastWorked{1733220000, {2024, 12, 3}, 10, 0};

// What the store works with, and what the installation put in the folder years before.
inline const std::vector<sample::SampleFile>& liveFiles() { return resumetest::installation(); }
inline const std::vector<sample::SampleFile>& staleFiles() {
    static const auto files = sample::makeInstallation(19990101, 3);
    return files;
}
inline Bytes bytesIn(const std::vector<sample::SampleFile>& files, const std::string& name) {
    for (const auto& file : files) {
        if (file.name == name) return Bytes(file.bytes.begin(), file.bytes.end());
    }
    throw std::runtime_error("no generated " + name);
}

// The files the store's program wrote after it was installed; FitaSelo.lpd
// it made itself, so the folder never had one.
inline const std::vector<std::string>& kVirtualized = testsupport::convertedNames();
inline const std::string kOnlyVirtual = "FitaSelo.lpd";

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The operator's answers to every box of a run without failures.
inline platform::Answer operatorAnswer(const platform::MessageBox& box) {
    using platform::Answer;
    const std::string& text = box.text;
    for (const char* ok : {"ÚNICA VEZ", "Atualização terminada", "NÃO foi concluída", "já foi atualizado",
                           "VirtualStore da conta", "foi restaurada", "Não há atualização a desfazer",
                           "Não é possível desfazer"}) {
        if (text.find(ok) != std::string::npos) return Answer::Ok;
    }
    for (const char* yes : {"já está instalada", "A atualização anterior", "inicie sempre", "Deseja desfazer",
                            "Deseja terminá-la"}) {
        if (text.find(yes) != std::string::npos) return Answer::Yes;
    }
    throw std::runtime_error("unexpected box: " + text);
}

struct VirtualStoreInstallation {
    SequenceFixture fixture;
    testsupport::ScriptedPlatform& scripted = fixture.scripted;

    explicit VirtualStoreInstallation(bool withVirtualStore = true,
                                      const platform::VirtualizationFacts& facts = storePcFacts()) {
        sample::writeInstallation(scripted.hostPath(SequenceFixture::kFolder), liveFiles(), true);
        scripted.setRegistryValue(platform::kHiveLocalMachine, kMachineKey, "Versão", platform::kRegString,
                                  bytes("1.0.0"));
        scripted.answerWith(operatorAnswer);
        if (!withVirtualStore) return;
        for (const std::string& name : kVirtualized) {
            scripted.writeFile(kStore + "\\" + name, bytesIn(liveFiles(), name));
            scripted.setLastWritten(kStore + "\\" + name, kLastWorked);
            if (name == kOnlyVirtual) std::filesystem::remove(scripted.hostPath(fixture.path(name)));
            else scripted.writeFile(fixture.path(name), bytesIn(staleFiles(), name));
            scripted.setLastWritten(fixture.path(name), kInstalled);
        }
        scripted.setVirtualization(facts);
        scripted.setRegistryValue(platform::kHiveCurrentUser, kVirtualKey, "Versão", platform::kRegString,
                                  bytes("1.1.0"));
    }

    static std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    renovex::RunEnd update() { return renovex::runUpdateSequence(scripted.platform()); }

    FolderBytes folder() const { return testsupport::filesIn(scripted.hostPath(SequenceFixture::kFolder)); }
    FolderBytes store() const {
        if (!scripted.exists(kStore)) return {};
        return testsupport::filesIn(scripted.hostPath(kStore));
    }

    // What the store's program sees: the folder's files, each hidden by a
    // VirtualStore copy of that name; the update's backups of the two
    // places aside.
    FolderBytes seen() const {
        FolderBytes view;
        for (const auto& [name, content] : folder()) {
            if (!endsWith(name, ".pasta-ant")) view[name] = content;
        }
        for (const auto& [name, content] : store()) {
            if (!endsWith(name, ".virtual-ant")) view[name] = content;
        }
        return view;
    }

    std::optional<std::string> value(platform::RegistryHandle hive, const std::string& key) const {
        const auto found = scripted.registryValue(hive, key, "Versão");
        if (!found) return std::nullopt;
        return std::string(found->bytes.begin(), found->bytes.end());
    }

    std::string record() const {
        if (!scripted.exists(fixture.path("Renovex.log"))) return "(no record)";
        const Bytes text = fixture.file("Renovex.log");
        return std::string(text.begin(), text.end());
    }

    // Every live file and every stale folder copy is still on the disk,
    // under its name or one of the backup names the update gives it.
    std::string lostFiles() const {
        const FolderBytes inFolder = folder();
        const FolderBytes inStore = store();
        const auto holds = [](const FolderBytes& files, const std::string& name, const Bytes& content) {
            const auto found = files.find(name);
            return found != files.end() && found->second == content;
        };
        std::string lost;
        for (const std::string& name : kVirtualized) {
            const std::string base = name.substr(0, name.find('.'));
            const Bytes live = bytesIn(liveFiles(), name);
            if (!holds(inStore, name, live) && !holds(inStore, name + ".virtual-ant", live) &&
                !holds(inFolder, name, live) && !holds(inFolder, base + ".ant", live)) {
                lost += "live " + name + " ";
            }
            if (name == kOnlyVirtual) continue;
            const Bytes stale = bytesIn(staleFiles(), name);
            if (!holds(inFolder, name, stale) && !holds(inFolder, name + ".pasta-ant", stale)) lost += "stale " + name + " ";
        }
        return lost;
    }
};

// The update of the live data kept in the folder, without a VirtualStore:
// what an update of the virtualized installation must let the program see.
inline const FolderBytes& updatedLiveData() {
    static const FolderBytes files = [] {
        VirtualStoreInstallation plain(false);
        if (plain.update() != renovex::RunEnd::Completed) throw std::runtime_error("the plain update did not complete");
        return plain.folder();
    }();
    return files;
}

}  // namespace virtualstoretest
