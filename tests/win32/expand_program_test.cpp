// The package's expand.exe, started as the updater starts it (program and
// arguments joined by the updater's own rules, no window): the target
// appears complete or not at all, nothing is left beside it, the source is
// only read, and every failure ends with a message and a non-zero exit code.
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "install/command_argument.hpp"
#include "support/test_names.hpp"
#include "temp_folder.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace expand_program_test {

using platform::win32::narrow;
using platform::win32::UniqueHandle;
using win32_tests::TempFolder;

// An SZDD file of literals only, eight to a flag byte: valid, and plain to
// build here (the expansion itself is held to libmspack's natively).
std::string literalSzdd(const std::string& contents, std::uint32_t declaredLength) {
    // The length 8 covers the signature alone. The "A" is a separate literal because a hex escape
    // takes every hex digit that follows it, so \x33A would be read as one character.
    std::string file = std::string("SZDD\x88\xF0\x27\x33", 8) + "A";
    file += '\0';
    // The declared length goes in as four bytes, lowest first: 16 becomes 10 00 00 00 in hex. With
    // it the header is 14 bytes long.
    for (unsigned shift = 0; shift < 32; shift += 8) file += static_cast<char>(declaredLength >> shift & 0xFFU);
    for (std::size_t at = 0; at < contents.size(); at += 8) {
        // Each set bit of the flag byte marks one literal, so 0xFF announces eight. The last group
        // may hold fewer, and the data then simply ends: 16 bytes make two groups, 18 bytes after
        // the header.
        file += static_cast<char>(0xFF);
        file += contents.substr(at, 8);
    }
    return file;
}

// Declares the true length. The overload above takes the length separately so that a test can make
// it disagree with the data.
std::string literalSzdd(const std::string& contents) {
    return literalSzdd(contents, static_cast<std::uint32_t>(contents.size()));
}

// Larger than the program's read and write chunks, and no two chunks alike.
std::string programContents() {
    std::string contents;
    // The unsigned product wraps at 32 bits, which is well defined, and scatters the numbers: 0,
    // 2654435761, then 1013904226.
    for (std::uint32_t i = 0; contents.size() < 150000; ++i) contents += "Lumitape " + std::to_string(i * 2654435761U);
    return contents;
}

// What one run left: the process's exit code and the bytes it wrote to its standard error.
struct Outcome {
    DWORD exitCode = 0;
    std::string errorOutput;
};

// Runs the real program inside a temporary folder. Each test gets a fresh fixture, so neither
// files nor the run counter carry over from one test to the next.
class ExpandProgram : public testing::Test {
protected:
    ExpandProgram() : program_(win32_tests::hostPath(EXPAND_PROGRAM)) {}

    // Runs expand.exe with the command line the updater would build.
    Outcome run(const std::vector<std::string>& arguments) {
        const std::string line = renovex::commandProgram(narrow(program_)) + renovex::commandArguments(arguments);
        return runLine(platform::win32::widen(line));
    }

    // Takes the line by value because CreateProcessW may write into the command line buffer it is
    // given, so it needs a writable copy.
    Outcome runLine(std::wstring line) {
        // A file of its own each run: under Wine the console the program had
        // may hold it a moment after the program ended.
        const std::filesystem::path errors =
            folder_.makeFolder(L"saidas") / (L"erro-" + std::to_wstring(++runs_) + L".txt");
        // TRUE makes the handle inheritable. The child receives it only together with the inherit
        // argument of CreateProcessW and STARTF_USESTDHANDLES; without any one of the three its
        // messages would not reach the file.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        Outcome result;
        {
            // The inner block closes this write handle before the file is read back below, so the
            // reader does not have to share the file with a writer.
            const UniqueHandle errorFile = platform::win32::adopt(CreateFileW(
                errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            EXPECT_TRUE(errorFile);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdError = errorFile.get();
            PROCESS_INFORMATION started{};
            if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &startup, &started)) {
                // A fatal assertion cannot be used in a function that returns a value, so the
                // failure is recorded and an exit code is returned that no test expects.
                ADD_FAILURE() << "expand.exe did not start: " << narrow(line);
                result.exitCode = 0xFFFFFFFF;
                return result;
            }
            // The caller owns both handles CreateProcessW returns, the thread's too, although only
            // the process is waited for.
            const UniqueHandle process(started.hProcess);
            const UniqueHandle thread(started.hThread);
            // The exit code is final only once the process has ended; asked earlier, it would read
            // as still active.
            WaitForSingleObject(process.get(), INFINITE);
            GetExitCodeProcess(process.get(), &result.exitCode);
        }
        result.errorOutput = win32_tests::readAll(errors);
        return result;
    }

    std::string pathText(const std::filesystem::path& path) const { return narrow(path.wstring()); }

    // What the folder holds besides the given files (a temporary left behind, say).
    std::vector<std::wstring> othersIn(const std::filesystem::path& folder,
                                       const std::vector<std::filesystem::path>& expected) const {
        std::vector<std::wstring> others;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            bool known = false;
            // Paths are compared as written, so the expected ones must be built from the same
            // folder path. Only direct entries are looked at: a subfolder counts as one entry,
            // whatever it holds.
            for (const auto& file : expected) known = known || entry.path() == file;
            if (!known) others.push_back(entry.path().filename().wstring());
        }
        return others;
    }

    std::wstring program_;
    TempFolder folder_;
    unsigned runs_ = 0;
};

TEST_F(ExpandProgram, ExpandsIntoAFolderWithSpacesAndAccentsLeavingNothingElse) {
    const std::string contents = programContents();
    const auto source = folder_.makeFile(L"Pacote Atualização\\Lumitape.ex_", literalSzdd(contents));
    const auto target = folder_.makeFolder(L"Arquivos de Programas\\Lúmitape") / L"Lumitape.exe";

    const Outcome result = run({pathText(source), pathText(target)});
    EXPECT_EQ(result.exitCode, 0U) << result.errorOutput;
    EXPECT_EQ(result.errorOutput, "");
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not some 150000 bytes of
    // contents.
    EXPECT_TRUE(win32_tests::readAll(target) == contents) << "expanded to " << win32_tests::readAll(target).size();
    EXPECT_EQ(othersIn(target.parent_path(), {target}), std::vector<std::wstring>{});
}

TEST_F(ExpandProgram, ReplacesAnOlderTarget) {
    const auto source = folder_.makeFile(L"novo.ex_", literalSzdd("versão nova"));
    // The old contents are longer than the new, so a target overwritten in place without being cut
    // would show the old tail.
    const auto target = folder_.makeFile(L"destino\\Lumitape.exe", "versão antiga, mais longa que a nova");

    EXPECT_EQ(run({pathText(source), pathText(target)}).exitCode, 0U);
    EXPECT_EQ(win32_tests::readAll(target), "versão nova");
    EXPECT_EQ(othersIn(target.parent_path(), {target}), std::vector<std::wstring>{});
}

// As from a CD: the source read-only and held open by another reader; the
// target an ordinary writable file all the same.
TEST_F(ExpandProgram, ReadsAReadOnlySourceOthersAreReadingAndWritesAWritableTarget) {
    const auto source = folder_.makeFile(L"cd\\Lumitape.ex_", literalSzdd("do CD"));
    ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));
    // This handle shares reading only, so the program's open fails if it asks for write access to
    // the source or refuses to share reading with others.
    const UniqueHandle reader = platform::win32::adopt(
        CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    const auto target = folder_.makeFolder(L"instalacao") / L"Lumitape.exe";

    const Outcome result = run({pathText(source), pathText(target)});
    EXPECT_EQ(result.exitCode, 0U) << result.errorOutput;
    EXPECT_EQ(win32_tests::readAll(target), "do CD");
    const DWORD attributes = GetFileAttributesW(target.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    // The read-only attribute must not travel from the source to the target, yet must still be on
    // the source afterwards.
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0U);
    EXPECT_EQ(GetFileAttributesW(source.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(ExpandProgram, ExpandsAnEmptyFile) {
    // The source is the bare 14-byte header declaring length 0, with no flag byte after it.
    const auto source = folder_.makeFile(L"vazio.ex_", literalSzdd(""));
    const auto target = folder_.path() / L"vazio.txt";
    EXPECT_EQ(run({pathText(source), pathText(target)}).exitCode, 0U);
    // Checked fatally first, because file_size throws when the file does not exist.
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0U);
}

// What stands under the target's name before the expansion.
enum class Target { PreviousFile, Folder, MissingFolder };

// One way for the expansion to fail. When missingSource is set, the source bytes are ignored and
// no file is made.
struct FailingCase {
    const char* name;
    std::string source;       // the source file's bytes
    bool missingSource;
    Target target;
    const char* messagePart;  // found in the message after the path
};

// Lets GoogleTest print a case by its name where it would otherwise dump the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const FailingCase& c) {
    return out << c.name;
}

// ExpandProgram already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FailingExpansion : public ExpandProgram, public testing::WithParamInterface<FailingCase> {};

TEST_P(FailingExpansion, EndsWithAMessageAndLeavesTheTargetAsItWas) {
    const FailingCase& c = GetParam();
    const auto source = c.missingSource ? folder_.path() / L"nao-existe.ex_" : folder_.makeFile(L"origem.ex_", c.source);
    const auto targetFolder = c.target == Target::MissingFolder ? folder_.path() / L"pasta-ausente"
                                                                : folder_.makeFolder(L"destino");
    const auto target = targetFolder / L"Lumitape.exe";
    if (c.target == Target::PreviousFile) folder_.makeFile(L"destino\\Lumitape.exe", "o programa de antes");
    // Making a file below Lumitape.exe turns that name into a folder, and one that is not empty,
    // so a file cannot take its place.
    if (c.target == Target::Folder) folder_.makeFile(L"destino\\Lumitape.exe\\dentro.txt", "uma pasta");

    const Outcome result = run({pathText(source), pathText(target)});
    // Failures of the expansion end with 1, while a wrong number of arguments ends with 2.
    EXPECT_EQ(result.exitCode, 1U);
    EXPECT_NE(result.errorOutput.find("expand: "), std::string::npos) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(c.messagePart), std::string::npos) << result.errorOutput;
    switch (c.target) {
    case Target::PreviousFile:
        EXPECT_EQ(win32_tests::readAll(target), "o programa de antes");
        EXPECT_EQ(othersIn(targetFolder, {target}), std::vector<std::wstring>{});
        break;
    case Target::Folder:
        EXPECT_EQ(win32_tests::readAll(target / L"dentro.txt"), "uma pasta");
        EXPECT_EQ(othersIn(targetFolder, {target}), std::vector<std::wstring>{}) << "the temporary is gone";
        break;
    // The program must not create the target's folder on its own.
    case Target::MissingFolder: EXPECT_FALSE(std::filesystem::exists(targetFolder)); break;
    }
}

// The declared length alone decides two of the cases: the same 16 literal bytes fall short of 32
// and overrun 8, and the message gives both numbers. The short header stops after 9 of its 14
// bytes.
INSTANTIATE_TEST_SUITE_P(
    ExpandProgram, FailingExpansion,
    testing::Values(
        FailingCase{"missing_source", "", true, Target::PreviousFile, "nao-existe.ex_: Arquivo não encontrado"},
        FailingCase{"not_compressed", "MZ programa sem compressão", false, Target::PreviousFile,
                    "não é um arquivo comprimido"},
        FailingCase{"header_cut_short", std::string("SZDD\x88\xF0\x27\x33" "A", 9), false, Target::PreviousFile,
                    "cabeçalho cortado"},
        FailingCase{"data_cut_off", literalSzdd("dezesseis bytes!", 32), false, Target::PreviousFile,
                    "incompleto (16 de 32 bytes)"},
        FailingCase{"more_data_than_declared", literalSzdd("dezesseis bytes!", 8), false, Target::PreviousFile,
                    "(16 de 8 bytes)"},
        // The temporary is written, then cannot take the name.
        FailingCase{"target_name_is_a_folder", literalSzdd("conteúdo"), false, Target::Folder, "Lumitape.exe: "},
        FailingCase{"missing_target_folder", literalSzdd("conteúdo"), false, Target::MissingFolder,
                    "Lumitape.exe: "}),
    testsupport::ByName{});

TEST_F(ExpandProgram, AnyOtherNumberOfArgumentsIsRefusedWithItsUse) {
    const auto source = folder_.makeFile(L"a.ex_", literalSzdd("a"));
    // Tries none, one and three arguments, the counts around the accepted two.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {pathText(source)}, {pathText(source), pathText(folder_.path() / L"b"), "c"}}) {
        const Outcome result = run(arguments);
        EXPECT_EQ(result.exitCode, 2U) << arguments.size() << " arguments";
        EXPECT_NE(result.errorOutput.find("uso: expand ORIGEM DESTINO"), std::string::npos) << result.errorOutput;
    }
    // In the run with three arguments the first two were usable, so a missing target shows that
    // the count is checked before any expansion.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / L"b"));
}

}  // namespace expand_program_test
