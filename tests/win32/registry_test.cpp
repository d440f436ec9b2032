// The registry calls on the real registry: string data keep their exact
// code-page bytes and length, as the ANSI registry calls see them.
#include <gtest/gtest.h>

#include "win32_api.hpp"
#include <shlwapi.h>

#include <string>
#include <vector>

#include "unique_handles.hpp"
#include "win32_registry.hpp"

namespace {

using platform::RegistryHandle;
using platform::win32::UniqueKey;
using platform::win32::Win32Registry;

constexpr std::uint32_t kAccess = 0x2003F;  // the rights the version value is read and written with

// Adds no terminator, so the data length passed on is the text's own: 5 bytes for "1.2.1".
std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A key of its own below HKLM for each test, deleted afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs of the tests at the same time out of each other's keys.
        subKey_ = "SOFTWARE\\RenovexTests\\Run" + std::to_string(GetCurrentProcessId()) + "\\Norvel\\Lumitape";
    }
    void TearDown() override {
        // Deletes from the run's own key downwards, with the two levels below it; the parent
        // shared by other runs stays.
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\RenovexTests\\Run" + std::to_wstring(GetCurrentProcessId())).c_str());
    }
    // Widens character by character, which is right only while the path is plain ASCII.
    std::wstring wideSubKey() const { return std::wstring(subKey_.begin(), subKey_.end()); }

    // Call it once in a test: a second call would open the existing key and fail the check for a
    // new one. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value, so after a failure the caller goes on with whatever handle was set.
    RegistryHandle createKey() {
        RegistryHandle key = 0;
        std::uint32_t disposition = 0;
        EXPECT_EQ(registry_.createKey(platform::kHiveLocalMachine, subKey_, "1", 0, kAccess, true, key, disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<std::uint32_t>(REG_CREATED_NEW_KEY));
        return key;
    }

    // Opens the same key past the class under test, so that a test sees what the system holds and
    // not what the class reports. The right is for reading only; a test that writes directly opens
    // its own key.
    UniqueKey openDirectly() {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideSubKey().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
        return UniqueKey(key);
    }

    Win32Registry registry_;
    std::string subKey_;
};

TEST_F(RegistryTest, VersionValueIsStoredAsFiveCharactersWithoutTerminator) {
    RegistryHandle key = createKey();
    ASSERT_EQ(registry_.setValue(key, "Versão", platform::kRegString, bytes("1.2.1")), ERROR_SUCCESS);
    ASSERT_EQ(registry_.closeKey(key), ERROR_SUCCESS);

    UniqueKey stored = openDirectly();
    // As the system keeps it: five UTF-16 units, no NUL.
    DWORD type = 0;
    wchar_t wide[16] = {};
    // The size goes in as the buffer's bytes and comes back as the data's: five units of two bytes
    // make 10. The text is then built from that count, since the stored data have no terminator to
    // stop at.
    DWORD wideSize = sizeof wide;
    ASSERT_EQ(RegQueryValueExW(stored.get(), L"Versão", nullptr, &type, reinterpret_cast<BYTE*>(wide), &wideSize),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(wideSize, 10u);
    EXPECT_EQ(std::wstring(wide, wideSize / sizeof(wchar_t)), L"1.2.1");

    // As the ANSI call reads it: data length 5.
    char ansiName[32] = {};
    // The ANSI call expects the value's name in the system's code page, while the literals here
    // are wide or in the source's encoding, so the name is converted first.
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, L"Versão", -1, ansiName, sizeof ansiName, nullptr, nullptr), 0);
    char ansi[16] = {};
    DWORD ansiSize = sizeof ansi;
    ASSERT_EQ(RegQueryValueExA(stored.get(), ansiName, nullptr, &type, reinterpret_cast<BYTE*>(ansi), &ansiSize),
              ERROR_SUCCESS);
    EXPECT_EQ(ansiSize, 5u);
    EXPECT_EQ(std::string(ansi, ansiSize), "1.2.1");

    // And back through the registry calls.
    RegistryHandle reopened = 0;
    ASSERT_EQ(registry_.openKey(platform::kHiveLocalMachine, subKey_, kAccess, reopened), ERROR_SUCCESS);
    std::vector<std::uint8_t> buffer(1024, 0);
    std::uint32_t readType = 0;
    // In: the room in the buffer. Out: the length of the data, counted in code-page bytes, so 5
    // where the system keeps 10.
    std::uint32_t size = 1024;
    ASSERT_EQ(registry_.queryValue(reopened, "Versão", readType, buffer, size), ERROR_SUCCESS);
    EXPECT_EQ(readType, platform::kRegString);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 5), "1.2.1");
    EXPECT_EQ(buffer[5], 0);
    EXPECT_EQ(registry_.closeKey(reopened), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AccentedDataKeepsItsCodePageBytes) {
    RegistryHandle key = createKey();
    // These are single bytes per letter, so the text has 12 bytes and the system should keep 12
    // units. Each escape ends where it does because the next character is no hexadecimal digit; a
    // letter from a to f there would be taken into it.
    const std::string cp1252 = "L\xFAmitape \xC7\xE3o";  // "Lúmitape Ção" in Windows-1252
    ASSERT_EQ(registry_.setValue(key, "Pasta", platform::kRegString, bytes(cp1252)), ERROR_SUCCESS);

    UniqueKey stored = openDirectly();
    wchar_t wide[32] = {};
    DWORD wideSize = sizeof wide;
    ASSERT_EQ(RegQueryValueExW(stored.get(), L"Pasta", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &wideSize),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(wide, wideSize / sizeof(wchar_t)), L"Lúmitape Ção");

    std::vector<std::uint8_t> buffer(64, 0);
    std::uint32_t type = 0;
    std::uint32_t size = 64;
    ASSERT_EQ(registry_.queryValue(key, "Pasta", type, buffer, size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), size), cp1252);
}

TEST_F(RegistryTest, StoredTerminatorIsPartOfTheDataAsTheAnsiCallGivesIt) {
    RegistryHandle key = createKey();
    UniqueKey direct;
    {
        HKEY raw = nullptr;
        // Opened by hand with the right to set values, which openDirectly does not ask for. The
        // value must be written past the class so that the terminator is certain to be stored.
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideSubKey().c_str(), 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
        direct.reset(raw);
    }
    const wchar_t withNul[] = L"1.1.0";  // six units, the NUL included
    ASSERT_EQ(RegSetValueExW(direct.get(), L"Versão", 0, REG_SZ, reinterpret_cast<const BYTE*>(withNul), sizeof withNul),
              ERROR_SUCCESS);

    // Filled with 0xAA so that the zero found at byte 5 can come only from the call and not from
    // the buffer's first state.
    std::vector<std::uint8_t> buffer(1024, 0xAA);
    std::uint32_t type = 0;
    std::uint32_t size = 1024;
    ASSERT_EQ(registry_.queryValue(key, "Versão", type, buffer, size), ERROR_SUCCESS);
    // The system holds 12 bytes, six units with the null; as code-page text they are 6 bytes, and
    // the null is counted like the rest.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), std::string("1.1.0\0", 6));
}

TEST_F(RegistryTest, ValueLongerThanTheBufferAsksForMoreData) {
    RegistryHandle key = createKey();
    ASSERT_EQ(registry_.setValue(key, "Longo", platform::kRegString, bytes(std::string(1500, 'x'))), ERROR_SUCCESS);
    std::vector<std::uint8_t> buffer(1024, 0);
    std::uint32_t type = 0;
    std::uint32_t size = 1024;
    // With 1500 bytes stored and room for 1024, the call fails but still gives the full length,
    // from which a caller can size a second attempt.
    EXPECT_EQ(registry_.queryValue(key, "Longo", type, buffer, size), platform::kRegMoreData);
    EXPECT_EQ(size, 1500u);
    EXPECT_EQ(buffer[0], 0) << "the buffer is left alone";
}

TEST_F(RegistryTest, NumbersAndBinaryDataPassUnchanged) {
    RegistryHandle key = createKey();
    // The number 0x12345678 as it lies in memory, lowest byte first. The binary value has a zero
    // and a byte above 0x7F, which would show if it were handled as text.
    const std::vector<std::uint8_t> dword = {0x78, 0x56, 0x34, 0x12};
    const std::vector<std::uint8_t> binary = {0x00, 0xFF, 0x10};
    ASSERT_EQ(registry_.setValue(key, "Numero", platform::kRegDword, dword), ERROR_SUCCESS);
    ASSERT_EQ(registry_.setValue(key, "Binario", platform::kRegBinary, binary), ERROR_SUCCESS);

    for (const auto& [name, expectedType, expected] :
         {std::tuple{"Numero", platform::kRegDword, dword}, std::tuple{"Binario", platform::kRegBinary, binary}}) {
        std::vector<std::uint8_t> buffer(16, 0);
        std::uint32_t type = 0;
        std::uint32_t size = 16;
        ASSERT_EQ(registry_.queryValue(key, name, type, buffer, size), ERROR_SUCCESS) << name;
        EXPECT_EQ(type, expectedType) << name;
        // The vector is built with the returned size, so a wrong length fails here as well as a
        // wrong byte.
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.data(), buffer.data() + size), expected) << name;
    }
}

TEST_F(RegistryTest, DeletedValueIsGoneAndASecondDeleteFindsNothing) {
    RegistryHandle key = createKey();
    ASSERT_EQ(registry_.setValue(key, "Versão", platform::kRegString, bytes("1.1.0")), ERROR_SUCCESS);
    ASSERT_EQ(registry_.setValue(key, "Nome", platform::kRegString, bytes("Loja")), ERROR_SUCCESS);
    EXPECT_EQ(registry_.deleteValue(key, "Versão"), ERROR_SUCCESS);
    EXPECT_EQ(registry_.deleteValue(key, "Versão"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(registry_.closeKey(key), ERROR_SUCCESS);
    // Through a closed handle the delete must be refused, and the direct look below confirms that
    // "Nome" is still there. "Versão" is gone from the system too, not merely from what the class
    // reports.
    EXPECT_EQ(registry_.deleteValue(key, "Nome"), platform::kRegInvalidHandle);

    UniqueKey stored = openDirectly();
    // With no buffers passed, the call tells only whether the value exists.
    EXPECT_EQ(RegQueryValueExW(stored.get(), L"Versão", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(stored.get(), L"Nome", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryTest, MissingKeysAndUnknownHandlesReportTheirCodes) {
    // Starts at a value other than 0, so that the check below shows the failed open clearing the
    // handle.
    RegistryHandle key = 77;
    EXPECT_EQ(registry_.openKey(platform::kHiveLocalMachine, subKey_, kAccess, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry_.closeKey(0), platform::kRegInvalidHandle);

    RegistryHandle created = createKey();
    std::vector<std::uint8_t> buffer(8, 0);
    std::uint32_t type = 0;
    std::uint32_t size = 8;
    EXPECT_EQ(registry_.queryValue(created, "Versão", type, buffer, size), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(registry_.closeKey(created), ERROR_SUCCESS);
    EXPECT_EQ(registry_.closeKey(created), platform::kRegInvalidHandle) << "closed twice";
    // The handle had worked until it was closed, so the code must now differ from the "not found"
    // it gave for the same value above.
    EXPECT_EQ(registry_.queryValue(created, "Versão", type, buffer, size), platform::kRegInvalidHandle);
}

}  // namespace
