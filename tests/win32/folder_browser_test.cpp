// The shell's folder browser, answered from a second thread as an operator
// would: it shows the title, belongs to an invisible owner, and gives the
// chosen folder's path or nothing on cancel.
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlobj.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "temp_folder.hpp"
#include "win32_dialogs.hpp"
#include "screen.hpp"

namespace {

using win32_tests::underWineWithoutDisplay;

constexpr char kTitle[] = "Selecione a pasta onde está instalado o Lumitape no seu computador :";

BOOL CALLBACK findTitle(HWND child, LPARAM found) {
    wchar_t text[128] = {};
    GetWindowTextW(child, text, 128);
    if (platform::win32::narrow(text) == kTitle) *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// Whether the browser's tree has the folder's last name selected.
bool selectionIs(HWND dialog, const std::wstring& folder) {
    HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
    if (tree == nullptr) return false;
    const auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (selected == nullptr) return false;
    wchar_t text[MAX_PATH] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = selected;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) return false;
    const std::size_t slash = folder.find_last_of(L'\\');
    return std::wstring(text) == (slash == std::wstring::npos ? folder : folder.substr(slash + 1));
}

// What the operator's thread saw of the browser.
struct Seen {
    std::atomic<bool> dialog{false};
    std::atomic<bool> title{false};
    std::atomic<bool> ownerHidden{false};
};

// Waits for the browser, selects the folder (when given) and presses the button.
std::thread operatorAnswering(Seen& seen, std::wstring folder, WPARAM button) {
    return std::thread([&seen, folder = std::move(folder), button] {
        const HWND dialog = win32_tests::waitForOwnDialog();
        if (!dialog) return;
        seen.dialog = true;
        bool title = false;
        EnumChildWindows(dialog, findTitle, reinterpret_cast<LPARAM>(&title));
        seen.title = title;
        HWND owner = GetWindow(dialog, GW_OWNER);
        seen.ownerHidden = owner != nullptr && !IsWindowVisible(owner);
        if (!folder.empty()) {
            // The browser fills its tree after it shows itself and then selects
            // its root: the folder is chosen once the tree has settled on it,
            // as an operator's click lands only on a tree that is there.
            for (int attempt = 0; attempt < 200 && !selectionIs(dialog, folder); ++attempt) {
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        PostMessageW(dialog, WM_COMMAND, button, 0);
    });
}

class FolderBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (underWineWithoutDisplay()) GTEST_SKIP() << "Wine has no X display to show the browser on";
    }
    platform::win32::Win32Dialogs dialogs_{"Renovex"};
};

TEST_F(FolderBrowserTest, ChosenFolderComesBackAsItsPath) {
    win32_tests::TempFolder temp;
    const auto chosen = temp.makeFolder(L"Loja Exemplo\\Lúmitape");
    Seen seen;
    std::thread answering = operatorAnswering(seen, chosen.wstring(), IDOK);
    const auto result = dialogs_.chooseFolder(kTitle);
    answering.join();
    ASSERT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.title) << "the title is shown in the browser";
    EXPECT_TRUE(seen.ownerHidden) << "owned by an invisible window";
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::filesystem::path(platform::win32::widen(*result)), chosen);
}

TEST_F(FolderBrowserTest, CancelGivesNothing) {
    Seen seen;
    std::thread answering = operatorAnswering(seen, L"", IDCANCEL);
    const auto result = dialogs_.chooseFolder(kTitle);
    answering.join();
    ASSERT_TRUE(seen.dialog);
    EXPECT_FALSE(result.has_value());
}

}  // namespace
