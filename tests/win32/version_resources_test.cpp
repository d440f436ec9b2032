// The shipped programs' version information and manifest, read back the way
// Windows reads them. The files read are always the 32-bit programs that
// ship, also when these tests are themselves a 64-bit build running under
// 64-bit Wine (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "temp_folder.hpp"

namespace {

// One row of expected values for a program. The program field is a path as the build knows it and
// goes through hostPath before use; the internal field also forms the file name of the private
// copy.
struct ProgramResources {
    const char* program;
    const wchar_t* description;
    const wchar_t* comments;
    const wchar_t* product;
    const wchar_t* internal;
    const char* executionLevel;
    WORD subsystem;
};

// Both tests walk this table, so a new row gets the version check and the header and manifest
// check without further code.
const ProgramResources kPrograms[] = {
    {RENOVEX_PROGRAM, L"Instala o Lumitape 1.2.1  e atualiza os bancos de dados.",
     L"Instala o Lumitape 1.2.1  e atualiza os bancos de dados.", L"Atualiza do Lumitape 1.2.1", L"Renovex",
     "requireAdministrator", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {LUMITAPE_TEMP_PROGRAM, L"LumitapeTemp", L"", L"LumitapeTemp", L"LumitapeTemp", "asInvoker",
     IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {DESFAZ_PROGRAM, L"Restaura o Lumitape anterior e os bancos de dados guardados pela 1.2.1.",
     L"Restaura o Lumitape anterior e os bancos de dados guardados pela 1.2.1.", L"Desfaz do Lumitape 1.2.1", L"Desfaz",
     "requireAdministrator", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    // Started without a window by the updater; from a prompt, it writes there.
    {SHIPPED_EXPAND_PROGRAM, L"Expande um arquivo comprimido (SZDD) do pacote de atualizacao do Lumitape.",
     L"Expande um arquivo comprimido (SZDD) do pacote de atualizacao do Lumitape.", L"Atualiza do Lumitape 1.2.1",
     L"expand", "asInvoker", IMAGE_SUBSYSTEM_WINDOWS_CUI},
};

// Each program is read from a copy of its own, under another name: Wine has
// a program of its own called expand.exe, and another suite may be running
// the shipped file at the same moment; neither may stand between these
// tests and the bytes that ship.
std::wstring privateCopy(const win32_tests::TempFolder& folder, const ProgramResources& program) {
    // The Renovex row, for example, becomes shipped-Renovex.exe in the test's own folder.
    // copy_file is called without an error_code, so a failed copy throws and the test fails here.
    const std::filesystem::path copy = folder.path() / (std::wstring(L"shipped-") + program.internal + L".exe");
    std::filesystem::copy_file(std::filesystem::path(win32_tests::hostPath(program.program)), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy.wstring();
}

// Looks up one string in the block named 041604E4, which is the translation pair in hexadecimal:
// language 0416, then code page 04E4, that is 1252. A failed lookup returns a visible marker, so
// the comparison fails with readable text and no null pointer is read.
std::wstring stringEntry(const std::vector<BYTE>& info, const std::wstring& key) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\041604E4\\" + key;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(VersionResources, VersionInformationOfEachProgram) {
    const win32_tests::TempFolder folder;
    for (const ProgramResources& expected : kPrograms) {
        // Names the program in each failure message. An ASSERT that fails ends the whole test,
        // leaving later rows unchecked, while an EXPECT lets the remaining checks run.
        SCOPED_TRACE(expected.program);
        const std::wstring path = privateCopy(folder, expected);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        std::vector<BYTE> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

        // VerQueryValueW hands back pointers into info, so nothing is freed here and info must
        // outlive fixed and translation.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
        EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
        EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

        WORD* translation = nullptr;
        UINT translationLength = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                   &translationLength));
        // Four bytes are exactly one pair of WORDs, language and code page. This keeps the two
        // reads below in bounds and rules out a second translation.
        ASSERT_EQ(translationLength, 4u);
        EXPECT_EQ(translation[0], 0x0416) << "Portuguese (Brazil)";
        EXPECT_EQ(translation[1], 1252) << "Windows-1252";

        EXPECT_EQ(stringEntry(info, L"FileVersion"), L"1.02.0001");
        EXPECT_EQ(stringEntry(info, L"ProductVersion"), L"1.02.0001");
        EXPECT_EQ(stringEntry(info, L"CompanyName"), L"Norvel");
        EXPECT_EQ(stringEntry(info, L"FileDescription"), expected.description);
        EXPECT_EQ(stringEntry(info, L"Comments"), expected.comments);
        EXPECT_EQ(stringEntry(info, L"ProductName"), expected.product);
        EXPECT_EQ(stringEntry(info, L"InternalName"), expected.internal);
    }
}

// A file that cannot be opened gives an empty vector, which the caller has to check for.
std::vector<char> fileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a number of up to four bytes, lowest byte first: 4C 01 gives 0x4C | 0x01 << 8 = 0x014C.
// The cast through unsigned char stops a byte such as 0x90 from being sign-extended over the
// higher bits, and at() throws when the file is too short.
std::uint32_t littleEndian(const std::vector<char>& bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
    return value;
}

TEST(VersionResources, ProgramsWithTheirSubsystemsAndManifests) {
    const win32_tests::TempFolder folder;
    for (const ProgramResources& expected : kPrograms) {
        SCOPED_TRACE(expected.program);
        const std::wstring path = privateCopy(folder, expected);

        // PE header: 32-bit x86, the program's subsystem (GUI: no console window).
        const std::vector<char> image = fileBytes(path);
        ASSERT_FALSE(image.empty()) << "no program file (a 64-bit build reads the windows preset's: build it first)";
        // The DOS header keeps the file offset of the PE signature at 0x3C. The signature bytes 50
        // 45 00 00 read as 0x00004550.
        const std::uint32_t peOffset = littleEndian(image, 0x3C, 4);
        ASSERT_EQ(littleEndian(image, peOffset, 4), 0x00004550u) << "PE signature";
        EXPECT_EQ(littleEndian(image, peOffset + 4, 2), 0x014Cu) << "i386";
        // The optional header follows the 4-byte signature and the 20-byte file header. Its
        // subsystem field, read below at offset 68, is 2 for a GUI program and 3 for a console
        // one.
        const std::size_t optionalHeader = peOffset + 24;
        EXPECT_EQ(littleEndian(image, optionalHeader, 2), 0x010Bu) << "PE32";
        EXPECT_EQ(littleEndian(image, optionalHeader + 68, 2), static_cast<std::uint32_t>(expected.subsystem));

        // Mapped as data, the program's code does not run, and a 64-bit test process can still
        // read the resources of a 32-bit file.
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
        // Resource type 24 is RT_MANIFEST, and id 1 is the one Windows uses for a program's own
        // manifest.
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_NE(found, nullptr) << "RT_MANIFEST 1";
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // The resource has no terminating null, so its size is passed along. The string must copy
        // the bytes before FreeLibrary unmaps them.
        const std::string manifest(data, SizeofResource(module, found));
        FreeLibrary(module);

        EXPECT_NE(manifest.find(std::string("level=\"") + expected.executionLevel + "\""), std::string::npos);
        // These are plain text searches, not XML parsing: reordering the attributes or changing
        // the spaces between them in the manifest fails the test even where the meaning stays the
        // same.
        EXPECT_NE(manifest.find("version=\"1.2.0.1\" processorArchitecture=\"x86\""), std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    }
}

}  // namespace
