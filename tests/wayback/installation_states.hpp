#pragma once
// An installation as the way back must find it again: every file of the
// folder with its bytes, the version value, the two printing options and
// whether the start-up entry is there. Made on the scripted platform, with a
// generated previous-version installation at the first default folder.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/sequence_fixture.hpp"
#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "support/folder_bytes.hpp"
#include "wayback/way_back.hpp"

namespace waybacktest {

using testsupport::Bytes;
using testsupport::SequenceFixture;
using testsupport::FolderBytes;

inline const std::string kProductKey = "SOFTWARE\\Norvel\\Lumitape";

using testsupport::differences;
using testsupport::filesIn;

struct MachineState {
    FolderBytes files;
    std::optional<testsupport::RegistryValue> version;
    std::optional<std::string> printNote;
    std::optional<std::string> printNoteForClient;
    bool startupEntry = false;
    friend bool operator==(const MachineState&, const MachineState&) = default;
};

// What the installation held before the update, beyond the generated files.
struct Before {
    const char* name;
    bool shippedFilesThere;  // DadosMid.lpd and Config.ini of the old version
    std::optional<std::string> version;
    std::optional<std::string> printNote;  // ImpNotaVda
    bool startupEntry;
    // Data files the store never had (it never used that feature).
    std::vector<const char*> absentFiles = {};
};

// The operator answers each box as one who wants the update and then the way back.
inline platform::Answer asAnOperatorWould(const platform::MessageBox& box) {
    const std::string& text = box.text;
    for (const char* yes : {"Deseja desfazer", "Deseja terminá-la", "inicie sempre", "já está instalada",
                            "A atualização anterior"}) {
        if (text.find(yes) != std::string::npos) return platform::Answer::Yes;
    }
    if (box.buttons == platform::Buttons::Ok || box.buttons == platform::Buttons::OkCancel) return platform::Answer::Ok;
    throw std::runtime_error("unexpected box: " + text);
}

struct Installation {
    SequenceFixture fixture;
    testsupport::ScriptedPlatform& scripted = fixture.scripted;

    explicit Installation(const Before& before) {
        static const auto generated = sample::makeInstallation(20261214, 12);
        sample::writeInstallation(scripted.hostPath(SequenceFixture::kFolder), generated, true);
        for (const char* name : before.absentFiles) std::filesystem::remove(scripted.hostPath(fixture.path(name)));
        if (before.shippedFilesThere) {
            scripted.writeFile(fixture.path("DadosMid.lpd"), testsupport::bytesOf("midias antigas"));
            scripted.writeFile(fixture.path("Config.ini"), testsupport::bytesOf("[Config]\r\nVersao=1.1.0\r\n"));
        }
        if (before.version) {
            scripted.setRegistryValue(platform::kHiveLocalMachine, kProductKey, "Versão", platform::kRegString,
                                      testsupport::bytesOf(*before.version));
        }
        if (before.printNote) scripted.setSetting("Lumitape", "Opções", "ImpNotaVda", *before.printNote);
        if (before.startupEntry) scripted.addShellLink("Iniciar", "Lumitape");
        scripted.answerWith(asAnOperatorWould);
    }

    MachineState state(bool withRecords = false) const {
        return {filesIn(scripted.hostPath(SequenceFixture::kFolder), withRecords),
                scripted.registryValue(platform::kHiveLocalMachine, kProductKey, "Versão"),
                scripted.setting("Lumitape", "Opções", "ImpNotaVda"),
                scripted.setting("Lumitape", "Opções", "ImpNotaVdaCli"),
                scripted.shellLinkExists("Iniciar", "Lumitape")};
    }

    // Puts a state taken from another installation (its run records
    // included) in place of this one's, as an update would have left it.
    void adopt(const MachineState& state) {
        const std::filesystem::path folder = scripted.hostPath(SequenceFixture::kFolder);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : state.files) scripted.writeFile(fixture.path(name), bytes);
        if (state.version) {
            scripted.setRegistryValue(platform::kHiveLocalMachine, kProductKey, "Versão", state.version->type,
                                      state.version->bytes);
        }
        if (state.printNote) scripted.setSetting("Lumitape", "Opções", "ImpNotaVda", *state.printNote);
        if (state.printNoteForClient) scripted.setSetting("Lumitape", "Opções", "ImpNotaVdaCli", *state.printNoteForClient);
        if (state.startupEntry) scripted.addShellLink("Iniciar", "Lumitape");
    }

    renovex::RunEnd update() { return renovex::runUpdateSequence(scripted.platform()); }
    renovex::RunEnd wayBack() { return renovex::runWayBack(scripted.platform()); }

    bool has(const std::string& name) const { return scripted.exists(fixture.path(name)); }
    std::string text(const std::string& name) const {
        const Bytes bytes = fixture.file(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

// An installation with everything the way back may have to put back.
inline const Before kEverything{"everything", true, "1.1.0", "0", true};
inline const Before kBare{"bare", false, std::nullopt, std::nullopt, false};
inline const Before kWithoutStoreAndSeals{
    "without_store_and_seals", true, "1.1.0", "0", false, {"DadosLoc.lpd", "FitaSelo.lpd"}};

}  // namespace waybacktest
