// The start-up shortcut: a real shell link in the user's Startup folder.
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>

#include "com_objects.hpp"
#include "known_folder.hpp"
#include "temp_folder.hpp"
#include "unique_handles.hpp"
#include "win32_shell.hpp"

namespace {

using platform::win32::ComApartment;
using platform::win32::ComPtr;
using platform::win32::narrow;

// The Startup folder as the known-folder call names it, which the program
// (asking by CSIDL) must agree with; on Windows XP, by CSIDL too.
std::filesystem::path startupFolder() {
    // The fallback creates the folder if it is missing and asks for its current place, not the
    // default one. Should it fail, the check records that and the path is empty.
    if (auto folder = win32_tests::knownFolder(FOLDERID_Startup)) return *folder;
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return std::filesystem::path(path);
}

struct LinkContents {
    std::wstring target;
    std::wstring arguments;
};

// Reads a link file back through COM, independently of the class under test. If a step fails, the
// fields stay empty, so the caller's comparison with the program's path fails instead of the read
// passing unnoticed.
LinkContents readLink(const std::filesystem::path& file) {
    // Declared before the interface pointers: locals are destroyed in reverse order, so the
    // pointers go before the apartment does.
    ComApartment apartment;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> persist;
    LinkContents contents;
    // The order matters: the link object is created, asked for its file interface, and only then
    // loaded. The first failure skips the steps after it.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.out())) ||
        FAILED(persist->Load(file.c_str(), STGM_READ))) {
        return contents;
    }
    wchar_t text[MAX_PATH] = {};
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0))) contents.target = text;
    wchar_t arguments[MAX_PATH] = {};
    if (SUCCEEDED(link->GetArguments(arguments, MAX_PATH))) contents.arguments = arguments;
    return contents;
}

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        // The link lies in the user's real Startup folder, where it would be opened at the next
        // sign-in, so it is removed even after a failed test. The error code form keeps a link
        // that is already gone from throwing.
        std::filesystem::remove(startupFolder() / (linkName_ + L".lnk"), ignored);
    }

    win32_tests::TempFolder installation_;
    platform::win32::Win32Shell shell_;
    std::wstring linkName_ = L"LumitapeTeste" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(ShellTest, PlatformWordSaysShellLinksServe) {
    // Only the bit of value 2 is looked at, and below only the low 16 bits; the rest of both words
    // may vary from system to system.
    EXPECT_NE(shell_.getWinPlatform() & 2, 0);
    EXPECT_NE(shell_.fNTWithShell() & 0xFFFF, 0);
}

// Given an account's token (the operator's, when another account approved
// the elevation), the link goes to that account's Startup folder; this
// process's own token stands for it here, as no second account is at hand.
TEST_F(ShellTest, AnAccountsTokenPutsTheLinkInThatAccountsStartupFolder) {
    HANDLE raw = nullptr;
    // Query and impersonate are the rights the shell's folder calls need on a token that stands
    // for a user.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_IMPERSONATE, &raw));
    // Declared before the shell object that receives the raw handle, so the token stays open for
    // as long as that object exists.
    const platform::win32::UniqueHandle token(raw);
    platform::win32::Win32Shell operatorsShell(token.get());
    // The content does not matter, since the program is never started; the link needs a file to
    // point at.
    const auto program = installation_.makeFile(L"Lumitape\\Lumitape.exe", "MZ");
    ASSERT_NE(operatorsShell.fCreateShellLink("Iniciar", narrow(linkName_), narrow(program.wstring()), ""), 0);

    const auto link = startupFolder() / (linkName_ + L".lnk");
    EXPECT_TRUE(std::filesystem::exists(link)) << narrow(link.wstring());
    EXPECT_TRUE(operatorsShell.shellLinkExists("Iniciar", narrow(linkName_)));
    operatorsShell.removeShellLink("Iniciar", narrow(linkName_));
    EXPECT_FALSE(std::filesystem::exists(link));
}

TEST_F(ShellTest, IniciarLinkLandsInTheStartupFolderAndPointsAtTheProgram) {
    // The accent in the folder's name must survive the way through narrow text into the link,
    // which the comparison of the target shows.
    const auto program = installation_.makeFile(L"Lúmitape\\Lumitape.exe", "MZ");
    ASSERT_NE(shell_.fCreateShellLink("Iniciar", narrow(linkName_), narrow(program.wstring()), ""), 0);

    const auto link = startupFolder() / (linkName_ + L".lnk");
    ASSERT_TRUE(std::filesystem::exists(link)) << narrow(link.wstring());
    const LinkContents contents = readLink(link);
    EXPECT_EQ(std::filesystem::path(contents.target), program);
    EXPECT_EQ(contents.arguments, L"");
}

TEST_F(ShellTest, LinkIsToldAndRemovedByTheNamesThatMadeIt) {
    const auto program = installation_.makeFile(L"Lumitape.exe", "MZ");
    const std::string name = narrow(linkName_);
    EXPECT_FALSE(shell_.shellLinkExists("Iniciar", name));
    shell_.removeShellLink("Iniciar", name);  // nothing to remove
    ASSERT_NE(shell_.fCreateShellLink("Iniciar", name, narrow(program.wstring()), ""), 0);
    // The folder's name is given in lower case here, so its case must not matter.
    EXPECT_TRUE(shell_.shellLinkExists("iniciar", name));

    shell_.removeShellLink("Iniciar", name);
    EXPECT_FALSE(shell_.shellLinkExists("Iniciar", name));
    // Looks at the disk as well, so that the class's own answer is not the only proof of the
    // removal.
    EXPECT_FALSE(std::filesystem::exists(startupFolder() / (linkName_ + L".lnk")));
    for (const char* refused : {"..\\Fora", "a/b", ""}) {
        EXPECT_FALSE(shell_.shellLinkExists("Iniciar", refused)) << refused;
    }
}

TEST_F(ShellTest, LinkNameThatWouldLeaveTheFolderIsRefused) {
    const auto program = installation_.makeFile(L"Lumitape.exe", "MZ");
    // The names would lead to the parent folder, to a subfolder, to a file with no name before its
    // extension, and to a path relative to drive C. The check after the loop looks where the first
    // would have landed.
    for (const char* name : {"..\\Fora", "a/b", "", "C:Fora"}) {
        EXPECT_EQ(shell_.fCreateShellLink("Iniciar", name, narrow(program.wstring()), ""), 0) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(startupFolder().parent_path() / L"Fora.lnk"));
}

}  // namespace
