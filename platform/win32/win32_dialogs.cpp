#include "win32_dialogs.hpp"

#include "win32_api.hpp"
#include <shlobj.h>

#include "com_objects.hpp"
#include "message_box_flags.hpp"
#include "platform/failure.hpp"
#include "system_errors.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// Only file-system folders, and the network no deeper than the domain.
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;

UniqueWindow invisibleOwner() {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) failWithLastError();
    return UniqueWindow(window);
}

}  // namespace

Answer Win32Dialogs::showMessage(const MessageBox& box) {
    const std::wstring text = widen(box.text);
    const std::wstring title = widen(box.title ? *box.title : programTitle_);
    // Owned by the window in front (the progress window, when shown), which
    // stays disabled while the box is open.
    const int pressed = MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), messageBoxFlags(box) | MB_SETFOREGROUND);
    if (pressed == 0) {
        const DWORD error = GetLastError();
        failWith(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    }
    return answerFor(pressed, box);
}

std::optional<std::string> Win32Dialogs::chooseFolder(const std::string& title) {
    ComApartment apartment;
    UniqueWindow owner = invisibleOwner();
    const std::wstring wideTitle = widen(title);
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner.get();
    browse.pidlRoot = nullptr;  // the desktop, top of the shell's namespace
    browse.pszDisplayName = displayName;
    browse.lpszTitle = wideTitle.c_str();
    browse.ulFlags = kBrowseFlags;
    UniqueCoTaskMem<ITEMIDLIST> chosen(SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), path)) throw Failure(ErrorNumber::PathNotFound);
    return narrow(path);
}

}  // namespace platform::win32
