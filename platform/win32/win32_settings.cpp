#include "win32_settings.hpp"

#include "win32_api.hpp"

#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

[[noreturn]] void failSaving(long result) {
    throw Failure(result == ERROR_ACCESS_DENIED ? ErrorNumber::PermissionDenied : ErrorNumber::InvalidCall);
}

}  // namespace

void Win32Settings::save(const std::string& application, const std::string& section, const std::string& key,
                         const std::string& value) {
    // An empty name would put the value into the key above the one meant.
    if (application.empty() || section.empty() || key.empty()) throw Failure(ErrorNumber::InvalidCall);
    const std::wstring path = std::wstring(kSettingsRoot) + L"\\" + widen(application) + L"\\" + widen(section);
    HKEY created = nullptr;
    long result = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, &created, nullptr);
    if (result != ERROR_SUCCESS) failSaving(result);
    UniqueKey sectionKey(created);
    const std::wstring text = widen(value);
    // A string value with its terminating NUL, as the store's program writes it.
    result = RegSetValueExW(sectionKey.get(), widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (result != ERROR_SUCCESS) failSaving(result);
}

}  // namespace platform::win32
