// The operator's account and VirtualStore as the Windows backend finds them:
// the folder's real path below the operator's local application data, and
// the virtualized product key in the operator's settings.
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlobj.h>

#include "temp_folder.hpp"
#include "wide_text.hpp"
#include "win32_accounts.hpp"
#include "win32_settings.hpp"

namespace {

using platform::win32::narrow;
using platform::win32::Win32Accounts;

std::string localAppData() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return narrow(path);
}

// This process runs as the desktop's account: it is the operator.
TEST(Win32Accounts, TheRunningAccountIsTheOperatorWhenItOwnsTheDesktop) {
    Win32Accounts accounts;
    const platform::OperatorAccount found = accounts.desktopOperator();
    EXPECT_FALSE(found.name.empty());
    EXPECT_FALSE(found.otherThanRunning);
    EXPECT_TRUE(found.settingsReachOperator);
    EXPECT_TRUE(found.startupReachesOperator);
    EXPECT_EQ(accounts.settingsRoot(), HKEY_CURRENT_USER);
}

TEST(Win32Accounts, TheVirtualStoreMirrorsTheFoldersPathWithoutItsDrive) {
    win32_tests::TempFolder temp;
    temp.makeFolder(L"Arquivos de Programas\\Lúmitape");
    const std::string folder = temp.text() + "\\Arquivos de Programas\\Lúmitape";
    Win32Accounts accounts;
    const std::optional<std::string> store = accounts.virtualStoreFolder(folder);
    ASSERT_TRUE(store.has_value());
    const std::string base = localAppData();
    ASSERT_FALSE(base.empty());
    ASSERT_GE(folder.size(), 2u);
    // Compared without regard to case: the system may spell the real path its own way.
    EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, platform::win32::widen(*store).c_str(), -1,
                             platform::win32::widen(base + "\\VirtualStore" + folder.substr(2)).c_str(), -1),
              CSTR_EQUAL)
        << *store;
}

TEST(Win32Accounts, AFolderThatIsNotThereHasNoVirtualStore) {
    win32_tests::TempFolder temp;
    Win32Accounts accounts;
    EXPECT_FALSE(accounts.virtualStoreFolder(temp.text() + "\\nao-existe").has_value());
}

TEST(Win32Accounts, TheVirtualizedKeyIsInTheOperatorsOwnSettings) {
    Win32Accounts accounts;
    const auto key = accounts.virtualizedMachineKey("SOFTWARE\\Norvel\\Lumitape");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->hive, platform::kHiveCurrentUser);
    EXPECT_EQ(key->subKey, "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Norvel\\Lumitape");
}

}  // namespace
