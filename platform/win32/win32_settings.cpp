/*
 * Stores, reads and deletes string settings, one registry value per key under an application and
 * section path below root_. The three operations build the path with sectionPath, which refuses
 * empty names, and hold the section's key open just for the call. Reading and removing treat a
 * missing section or value as a normal outcome, while saving creates the path. Other registry
 * errors leave as a Failure.
 */
#include "win32_settings.hpp"

#include "win32_api.hpp"

#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// Reading and removing end here too. A refused access keeps its own error number; the other
// results become InvalidCall.
[[noreturn]] void failSaving(long result) {
    throw Failure(result == ERROR_ACCESS_DENIED ? ErrorNumber::PermissionDenied : ErrorNumber::InvalidCall);
}

// The key is checked but does not enter the path, since it names a value and not a subkey: "App"
// and "Main" give the root path followed by \App\Main.
std::wstring sectionPath(const std::string& application, const std::string& section, const std::string& key) {
    // An empty name would reach the key above the one meant.
    if (application.empty() || section.empty() || key.empty()) throw Failure(ErrorNumber::InvalidCall);
    return std::wstring(kSettingsRoot) + L"\\" + widen(application) + L"\\" + widen(section);
}

// The section's key opened with the rights asked; empty when it is missing.
UniqueKey openSection(HKEY root, const std::wstring& path, REGSAM rights) {
    // Just the missing key is reported as empty. A key that exists but may not be opened throws,
    // so the caller does not take it for an absent setting.
    HKEY opened = nullptr;
    const long result = RegOpenKeyExW(root, path.c_str(), 0, rights, &opened);
    if (result == ERROR_FILE_NOT_FOUND) return UniqueKey();
    if (result != ERROR_SUCCESS) failSaving(result);
    return UniqueKey(opened);
}

}  // namespace

std::optional<std::string> Win32Settings::read(const std::string& application, const std::string& section,
                                               const std::string& key) {
    const UniqueKey sectionKey = openSection(root_, sectionPath(application, section, key), KEY_QUERY_VALUE);
    if (!sectionKey) return std::nullopt;
    const std::wstring name = widen(key);
    DWORD type = 0;
    DWORD size = 0;
    long result = RegQueryValueExW(sectionKey.get(), name.c_str(), nullptr, &type, nullptr, &size);
    std::wstring text;
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        // The spare unit also covers an odd byte count: 5 bytes give 3 units, 6 bytes of room.
        // With 2 units the call would ask for more data on each round and the loop would not end.
        text.assign(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        result = RegQueryValueExW(sectionKey.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                                  &size);
        if (result == ERROR_SUCCESS) break;
    }
    if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (result != ERROR_SUCCESS) failSaving(result);
    // The size is now the byte count really read. "ab" stored with its NUL is 6 bytes, 3 units,
    // and is cut to 2 below; a value stored without a NUL keeps its whole length.
    text.resize(size / sizeof(wchar_t));
    // The terminator stored with the text is no part of it.
    if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return narrow(text);
}

void Win32Settings::remove(const std::string& application, const std::string& section, const std::string& key) {
    // A section or value already gone counts as removed. The section's key stays, even when its
    // last value goes.
    const UniqueKey sectionKey = openSection(root_, sectionPath(application, section, key), KEY_SET_VALUE);
    if (!sectionKey) return;
    const long result = RegDeleteValueW(sectionKey.get(), widen(key).c_str());
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) failSaving(result);
}

void Win32Settings::save(const std::string& application, const std::string& section, const std::string& key,
                         const std::string& value) {
    const std::wstring path = sectionPath(application, section, key);
    HKEY created = nullptr;
    // Opens the section if it exists, and otherwise creates it with the missing keys above it.
    long result = RegCreateKeyExW(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, &created, nullptr);
    if (result != ERROR_SUCCESS) failSaving(result);
    UniqueKey sectionKey(created);
    // The registry counts bytes, terminator included: "ab" is stored as 6.
    const std::wstring text = widen(value);
    // A string value with its terminating NUL, as the store's program writes it.
    result = RegSetValueExW(sectionKey.get(), widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (result != ERROR_SUCCESS) failSaving(result);
}

}  // namespace platform::win32
