/*
 * Finds the folder of the running program, and hands pointer changes and the closing of files and
 * windows to objects held by reference, which must outlive this one.
 */
#include "win32_application.hpp"

#include "win32_api.hpp"

#include "system_errors.hpp"
#include "wide_text.hpp"

namespace platform::win32 {

std::string Win32Application::programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) failWithLastError();
        // A length equal to the buffer size means the path was cut off, so only a smaller one ends
        // the loop.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.assign(path.size() * 2, L'\0');
    }
    const auto separator = path.find_last_of(L'\\');
    if (separator != std::wstring::npos) path.resize(separator);
    return narrow(path);
}

void Win32Application::setMousePointer(MousePointer pointer) {
    pointer_.set(pointer == MousePointer::Hourglass);
}

void Win32Application::endProgram() {
    files_.closeAll();
    windows_.closeAll();
}

}  // namespace platform::win32
