// An installation copied from a Windows PC or a FAT disk has its names in
// capitals (DADOSCLI.LPD, LUMITAPE.INI) or in small letters. Windows finds
// them all the same, so the whole sequence must update such an installation
// exactly as it updates one with the usual names.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "sequence_fixture.hpp"
#include "support/folder_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using testsupport::Bytes;
using testsupport::SequenceFixture;

using testsupport::FolderBytes;

std::string spelledWith(const std::string& name, int (*change)(int)) {
    std::string spelled = name;
    for (char& c : spelled) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return spelled;
}

std::string inCapitals(const std::string& name) { return spelledWith(name, [](int c) { return std::toupper(c); }); }
std::string inSmallLetters(const std::string& name) { return spelledWith(name, [](int c) { return std::tolower(c); }); }
std::string asUsual(const std::string& name) { return name; }

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The folder after a whole update of a generated installation whose files
// are spelled by spell: a previous installation, with the media-kinds and
// configuration files of an earlier package beside it.
FolderBytes updatedInstallation(const std::function<std::string(const std::string&)>& spell) {
    SequenceFixture fixture;
    const fs::path folder = fixture.scripted.hostPath(SequenceFixture::kFolder);
    fs::remove(folder / "Lumitape.exe");
    for (const sample::SampleFile& file : sample::makeInstallation(20261214, 40)) {
        writeBytes(folder / spell(file.name), Bytes(file.bytes.begin(), file.bytes.end()));
    }
    writeBytes(folder / spell("DadosMid.lpd"), testsupport::bytesOf("midias antigas"));
    writeBytes(folder / spell("Config.ini"), testsupport::bytesOf("[Config antiga]"));
    for (Answer a : {Answer::Ok, Answer::Yes, Answer::Ok}) fixture.scripted.answer(a);

    EXPECT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), renovex::RunEnd::Completed);
    EXPECT_EQ(fixture.scripted.transcriptOf("box").size(), 3u) << "a failure was shown on the way";
    EXPECT_TRUE(fixture.scripted.allAnswersUsed());
    return testsupport::filesIn(folder, true);
}

// Names compared without case; two names that differ only in case fail the test.
FolderBytes withoutCase(const FolderBytes& files) {
    FolderBytes folded;
    for (const auto& [name, bytes] : files) {
        const bool added = folded.emplace(inSmallLetters(name), bytes).second;
        EXPECT_TRUE(added) << "two names that differ only in case: " << name;
    }
    return folded;
}

TEST(NameCaseInstallation, NamesInCapitalsOrSmallLettersUpdateExactlyLikeTheUsualNames) {
    const FolderBytes usual = updatedInstallation(asUsual);
    ASSERT_EQ(usual.count("DadosCli.ant"), 1u);  // the reference did convert
    const FolderBytes expected = withoutCase(usual);
    const std::vector<std::pair<const char*, std::string (*)(const std::string&)>> spellings = {
        {"capitals", inCapitals},
        {"small letters", inSmallLetters},
    };
    for (const auto& [what, spell] : spellings) {
        SCOPED_TRACE(what);
        const FolderBytes updated = updatedInstallation(spell);
        EXPECT_EQ(withoutCase(updated), expected);
        // The names this update gives are spelled as it writes them.
        for (const char* made : {"DadosCli.ant", "Caixa.ant", "Lumitape.ant", "Lumitape110.bin", "Memos.lpd",
                                 "RegMemos.lpd", "Config.ant", "DadosMid.ant"}) {
            EXPECT_EQ(updated.count(made), 1u) << made;
        }
    }
}

}  // namespace
