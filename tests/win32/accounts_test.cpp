// The operator's account and the facts of virtualization as the Windows
// backend reads them: the folder's final path, the known folders Windows
// virtualizes, the operator's local application data and settings, user
// account control and the program file's compatibility layers. (What the
// facts mean is judged, and tested, in the core.)
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlobj.h>

#include <algorithm>

#include "name_case.hpp"
#include "temp_folder.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"
#include "win32_accounts.hpp"

namespace {

using platform::win32::narrow;
using platform::win32::widen;
using platform::win32::Win32Accounts;

std::string knownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return narrow(path);
}

bool samePath(const std::string& a, const std::string& b) {
    return platform::win32::sameNameIgnoringCase(widen(a), widen(b));
}

// This process runs as the desktop's account: it is the operator.
TEST(Win32Accounts, TheRunningAccountIsTheOperatorWhenItOwnsTheDesktop) {
    Win32Accounts accounts;
    const platform::OperatorAccount found = accounts.desktopOperator();
    EXPECT_FALSE(found.name.empty());
    EXPECT_TRUE(found.found);
    EXPECT_FALSE(found.otherThanRunning);
    EXPECT_TRUE(found.settingsReachOperator);
    EXPECT_TRUE(found.startupReachesOperator);
    EXPECT_EQ(accounts.settingsRoot(), HKEY_CURRENT_USER);
}

TEST(Win32Accounts, TheFactsNameTheFoldersFinalPathTheKnownFoldersAndTheOperatorsProfile) {
    win32_tests::TempFolder temp;
    temp.makeFolder(L"Arquivos de Programas\\Lúmitape");
    const std::string folder = temp.text() + "\\Arquivos de Programas\\Lúmitape";
    Win32Accounts accounts;
    const platform::VirtualizationFacts facts = accounts.virtualizationFacts(folder, folder + "\\Lumitape.exe");
    ASSERT_TRUE(facts.systemVirtualizes) << "a Windows that reports XP";
    EXPECT_TRUE(samePath(facts.folder, folder)) << facts.folder;
    const std::string programFiles = knownFolder(CSIDL_PROGRAM_FILES);
    ASSERT_FALSE(programFiles.empty());
    EXPECT_TRUE(std::any_of(facts.virtualizedRoots.begin(), facts.virtualizedRoots.end(),
                            [&](const std::string& root) { return samePath(root, programFiles); }))
        << programFiles;
    ASSERT_TRUE(facts.operatorLocalAppData.has_value());
    EXPECT_TRUE(samePath(*facts.operatorLocalAppData, knownFolder(CSIDL_LOCAL_APPDATA))) << *facts.operatorLocalAppData;
    ASSERT_TRUE(facts.operatorUserKey.has_value());
    EXPECT_EQ(facts.operatorUserKey->hive, platform::kHiveCurrentUser);
    EXPECT_EQ(facts.windows64, sizeof(void*) == 8 || facts.windows64);
}

// The layers a technician's "run as administrator" leaves, read for the
// program file by its path.
TEST(Win32Accounts, TheProgramsCompatibilityLayersAreRead) {
    win32_tests::TempFolder temp;
    const std::string program = narrow(temp.makeFile(L"Lumitape.exe", "MZ").wstring());
    const wchar_t* layers = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, layers, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    const platform::win32::UniqueKey key(raw);
    const std::wstring value = L"~ RUNASADMIN WINXPSP3";
    const std::wstring name = widen(program);
    ASSERT_EQ(RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    Win32Accounts accounts;
    const platform::VirtualizationFacts facts = accounts.virtualizationFacts(temp.text(), program);
    RegDeleteValueW(key.get(), name.c_str());
    ASSERT_EQ(facts.operatorLayers.size(), 1u);
    EXPECT_EQ(facts.operatorLayers[0], "~ RUNASADMIN WINXPSP3");
}

}  // namespace
