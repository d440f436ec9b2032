// Per-user settings land where the store's program reads them.
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlwapi.h>

#include <string>

#include "platform/failure.hpp"
#include "unique_handles.hpp"
#include "win32_settings.hpp"

namespace {

using platform::win32::UniqueKey;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id gives each run an application name of its own, apart from real settings
        // and from other runs.
        application_ = "LumitapeTeste" + std::to_string(GetCurrentProcessId());
        keyPath_ = L"Software\\VB and VBA Program Settings\\" +
                   std::wstring(application_.begin(), application_.end()) + L"\\Opções";
    }
    void TearDown() override {
        // Removes the test application's key with its sections; the parent key is shared with
        // other programs and must stay.
        SHDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\VB and VBA Program Settings\\" +
                                           std::wstring(application_.begin(), application_.end()))
                                              .c_str());
    }

    // The value as the system holds it, with its type and byte count.
    std::wstring stored(const wchar_t* name, DWORD& type, DWORD& size) {
        HKEY raw = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return L"<no key>";
        UniqueKey key(raw);
        wchar_t data[64] = {};
        // 128 bytes on input; a longer value would fail the query and be reported as no value.
        size = sizeof data;
        if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
            return L"<no value>";
        // The text ends at the first null, so a stored terminator does not show in it; it shows
        // only in the size.
        return data;
    }

    platform::win32::Win32Settings settings_;
    std::string application_;
    std::wstring keyPath_;
};

TEST_F(SettingsTest, OptionIsAStringValueUnderTheApplicationAndSection) {
    settings_.save(application_, "Opções", "ImpNotaVda", "1");
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(stored(L"ImpNotaVda", type, size), L"1");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 4u) << "one character and its terminator";
}

TEST_F(SettingsTest, SavingAgainReplacesTheEarlierValue) {
    settings_.save(application_, "Opções", "ImpNotaVdaCli", "0");
    settings_.save(application_, "Opções", "ImpNotaVdaCli", "1");
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(stored(L"ImpNotaVdaCli", type, size), L"1");
}

TEST_F(SettingsTest, ReadGivesTheSavedTextAndRemoveTakesItAway) {
    // Reading from a section that does not exist gives no value rather than an error, and removing
    // from it must not throw.
    EXPECT_EQ(settings_.read(application_, "Opções", "ImpNotaVda"), std::nullopt);  // no section yet
    settings_.remove(application_, "Opções", "ImpNotaVda");                        // nothing to remove
    settings_.save(application_, "Opções", "ImpNotaVda", "0");
    settings_.save(application_, "Opções", "Rodapé", "Obrigado pela preferência");
    // A saved "0" is a value like any other and must not be confused with the absence of one.
    EXPECT_EQ(settings_.read(application_, "Opções", "ImpNotaVda"), "0");
    EXPECT_EQ(settings_.read(application_, "Opções", "Rodapé"), "Obrigado pela preferência");
    EXPECT_EQ(settings_.read(application_, "Opções", "ImpNotaVdaCli"), std::nullopt);

    settings_.remove(application_, "Opções", "ImpNotaVda");
    EXPECT_EQ(settings_.read(application_, "Opções", "ImpNotaVda"), std::nullopt);
    DWORD type = 0;
    DWORD size = 0;
    // The marker is for the value, not the key: the section remains, since "Rodapé" is still in
    // it.
    EXPECT_EQ(stored(L"ImpNotaVda", type, size), L"<no value>");
    EXPECT_EQ(settings_.read(application_, "Opções", "Rodapé"), "Obrigado pela preferência");
}

TEST_F(SettingsTest, EmptyNamesAreRefusedRatherThanWrittenOneKeyUp) {
    // One name is empty in each case. An empty registry value name would mean the key's default
    // value, and an empty section would drop a level from the path. The first entry is written as
    // std::string() so that the three tuples have one type, as the list needs.
    for (const auto& [application, section, key] : {std::tuple{std::string(), "Opções", "A"},
                                                    std::tuple{application_, "", "A"},
                                                    std::tuple{application_, "Opções", ""}}) {
        try {
            settings_.save(application, section, key, "1");
            ADD_FAILURE() << "saved with an empty name";
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.number(), platform::ErrorNumber::InvalidCall);
        }
    }
}

}  // namespace
