// The registry calls and the settings on hive files in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_registry.hpp"
#include "platform/failure.hpp"
#include "registry_hives.hpp"
#include "registry_settings.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace platform;
using platform::posix::FileRegistry;
using platform::posix::RegistryHives;
using platform::posix::RegistrySettings;
using posix_test::readWholeFile;
using posix_test::TemporaryFolder;
using posix_test::writeWholeFile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRights = 0x2003F;  // what the updater asks for
// Not enough to change values: setValue and deleteValue through a key opened with these rights
// return kRegAccessDenied.
constexpr std::uint32_t kRead = 0x20019;
const std::string kProduct = "SOFTWARE\\Norvel\\Lumitape";

// The hive files of one folder together with the calls that work on them. Two objects on the same
// folder share nothing but the files, which is how the tests play a second run of the program.
struct Registry {
    explicit Registry(const std::string& folder) : hives(folder), calls(hives) {}
    // Must be declared before calls, which is constructed from it; members are initialised in the
    // order of declaration.
    RegistryHives hives;
    FileRegistry calls;

    long create(RegistryHandle hive, const std::string& path, RegistryHandle& key, std::uint32_t& disposition) {
        return calls.createKey(hive, path, "1", 0, kRights, true, key, disposition);
    }
    // Creates the key if it is missing, stores the bytes as given, without adding a terminator,
    // and returns the first code that is not success. A refused path therefore shows up just like
    // a refused value name.
    long write(const std::string& path, const std::string& name, const Bytes& data) {
        RegistryHandle key = 0;
        std::uint32_t disposition = 0;
        long code = create(kHiveLocalMachine, path, key, disposition);
        if (code != kRegSuccess) return code;
        code = calls.setValue(key, name, kRegString, data);
        // Closed whatever setValue returned, so a refused value leaves no handle open; the code
        // returned stays that of setValue.
        calls.closeKey(key);
        return code;
    }
    // Opens without creating, so a missing key comes back as kRegFileNotFound. On any failure,
    // data keeps what it held before.
    long read(const std::string& path, const std::string& name, Bytes& data, std::uint32_t capacity = 1024) {
        RegistryHandle key = 0;
        long code = calls.openKey(kHiveLocalMachine, path, kRights, key);
        if (code != kRegSuccess) return code;
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        Bytes buffer(capacity, 0);
        code = calls.queryValue(key, name, type, buffer, size);
        calls.closeKey(key);
        // Only the first size bytes belong to the value. After kRegMoreData size can be larger
        // than the buffer, for example 1025 against 1024, and this range would run past its end.
        if (code == kRegSuccess) data.assign(buffer.begin(), buffer.begin() + size);
        return code;
    }
};

TEST(FileRegistry, MissingKeyAndValueAreCode2) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    RegistryHandle key = 0;
    // Opening never creates the key, so the create call below still finds nothing there.
    EXPECT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), kRegFileNotFound);
    std::uint32_t disposition = 0;
    ASSERT_EQ(registry.create(kHiveLocalMachine, kProduct, key, disposition), kRegSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    Bytes buffer(1024);
    // The key exists now and only the value is missing, yet the code is the same as for a missing
    // key.
    EXPECT_EQ(registry.calls.queryValue(key, "Versão", type, buffer, size), kRegFileNotFound);
    EXPECT_EQ(registry.calls.closeKey(key), kRegSuccess);
}

TEST(FileRegistry, CreatingTellsNewFromExistingAndWritesTheFile) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    RegistryHandle first = 0;
    RegistryHandle second = 0;
    std::uint32_t disposition = 0;
    ASSERT_EQ(registry.create(kHiveLocalMachine, kProduct, first, disposition), kRegSuccess);
    // 1 reports a key that was just made; the second call below gets 2 for one that was already
    // there.
    EXPECT_EQ(disposition, 1u);
    // The key is in the file right after createKey, with no value in it and its handle still open.
    EXPECT_NE(readWholeFile(folder / "local-machine.reg").value_or("").find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvel\\Lumitape]"),
              std::string::npos);
    // The same path in other letter case must find the existing key and not make a second one.
    ASSERT_EQ(registry.create(kHiveLocalMachine, "software\\NORVEL\\lumitape", second, disposition), kRegSuccess);
    EXPECT_EQ(disposition, 2u);
    // Every opening gets a handle of its own, even for the same key, so closing one need not
    // disturb the other.
    EXPECT_NE(first, second);
    // A hive that was not changed gets no file.
    EXPECT_FALSE(readWholeFile(folder / "current-user.reg"));
}

TEST(FileRegistry, StringValueBytesComeBackInAnotherRun) {
    TemporaryFolder folder;
    const Bytes version{'1', '.', '2', '.', '1'};
    // 0xFA is ú in the Windows Western code page. The file holds that letter as UTF-8, and reading
    // must turn it back into the same single byte.
    const Bytes accented{'L', 0xFA, 'm', 'i', 't', 'a', 'p', 'e'};
    {
        // This object is gone at the end of the block, so the values read later can only come from
        // the file.
        Registry registry(folder.path());
        ASSERT_EQ(registry.write(kProduct, "Versão", version), kRegSuccess);
        ASSERT_EQ(registry.write(kProduct, "Nome", accented), kRegSuccess);
    }
    const std::string text = readWholeFile(folder / "local-machine.reg").value_or("");
    EXPECT_NE(text.find("\"Versão\"=\"1.2.1\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Nome\"=\"Lúmitape\"\n"), std::string::npos) << text;

    Registry again(folder.path());
    Bytes read;
    // Letter case is ignored for accented letters too, not just for ASCII: the value was saved as
    // "Versão".
    ASSERT_EQ(again.read(kProduct, "VERSÃO", read), kRegSuccess);
    EXPECT_EQ(read, version);
    ASSERT_EQ(again.read(kProduct, "Nome", read), kRegSuccess);
    EXPECT_EQ(read, accented);
}

TEST(FileRegistry, NameWithALineEndIsRefusedAndTheHiveStaysReadable) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    // A good value goes in first, so that the last check can show that the refusals did no harm to
    // it.
    ASSERT_EQ(registry.write(kProduct, "Versão", {'1'}), kRegSuccess);
    // The hive file is made of lines, so a line end inside a name would split its entry in two.
    EXPECT_EQ(registry.write(kProduct, "Linha\nDupla", {'2'}), platform::posix::kRegInvalidParameter);
    // Here the key's path is at fault, so createKey refuses it and setValue is never reached.
    EXPECT_EQ(registry.write(kProduct + "\\Linha\rDupla", "Nome", {'3'}), platform::posix::kRegInvalidParameter);

    Registry again(folder.path());
    Bytes read;
    ASSERT_EQ(again.read(kProduct, "Versão", read), kRegSuccess);
    EXPECT_EQ(read, Bytes{'1'});
}

TEST(FileRegistry, SmallBufferGivesMoreDataAndTheSizeNeeded) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    // One byte more than the 1024-byte buffer used below.
    ASSERT_EQ(registry.write(kProduct, "Versão", Bytes(1025, 'x')), kRegSuccess);
    RegistryHandle key = 0;
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), kRegSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    Bytes buffer(1024, 0);
    EXPECT_EQ(registry.calls.queryValue(key, "Versão", type, buffer, size), kRegMoreData);
    // The size is reported although nothing was copied, so a caller can come back with a buffer
    // that is large enough.
    EXPECT_EQ(size, 1025u);
    EXPECT_EQ(type, kRegString);
    // No part of the value is copied: the buffer is still all zeros, not 1024 times 'x'.
    EXPECT_EQ(buffer, Bytes(1024, 0));
}

TEST(FileRegistry, RightsAndHandlesAreChecked) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    ASSERT_EQ(registry.write(kProduct, "Versão", Bytes{'1'}), kRegSuccess);
    RegistryHandle readOnly = 0;
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRead, readOnly), kRegSuccess);
    EXPECT_EQ(registry.calls.setValue(readOnly, "Versão", kRegString, Bytes{'2'}), kRegAccessDenied);
    RegistryHandle writeOnly = 0;
    // Opening with this right alone succeeds; it is the query that is refused, so rights are
    // checked when the handle is used.
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, 0x2, writeOnly), kRegSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    Bytes buffer(16);
    EXPECT_EQ(registry.calls.queryValue(writeOnly, "Versão", type, buffer, size), kRegAccessDenied);

    EXPECT_EQ(registry.calls.closeKey(readOnly), kRegSuccess);
    // A closed handle stays invalid, so a second close is reported and not taken for success.
    EXPECT_EQ(registry.calls.closeKey(readOnly), kRegInvalidHandle);
    EXPECT_EQ(registry.calls.queryValue(readOnly, "Versão", type, buffer, size), kRegInvalidHandle);
    RegistryHandle key = 0;
    // A root that is not among the hives kept here is reported as a bad handle, not as a missing
    // key.
    EXPECT_EQ(registry.calls.openKey(0x80000003u, "x", kRights, key), kRegInvalidHandle);
    EXPECT_EQ(registry.calls.closeKey(0), kRegInvalidHandle);
}

TEST(FileRegistry, KeyOpenedBelowAnOpenKey) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    ASSERT_EQ(registry.write(kProduct, "Versão", Bytes{'7'}), kRegSuccess);
    RegistryHandle norvel = 0;
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, "SOFTWARE\\Norvel", kRights, norvel), kRegSuccess);
    RegistryHandle product = 0;
    // The path is taken relative to the open key, so a handle from openKey serves as parent just
    // as a hive constant does.
    ASSERT_EQ(registry.calls.openKey(norvel, "Lumitape", kRights, product), kRegSuccess);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    Bytes buffer(4);
    ASSERT_EQ(registry.calls.queryValue(product, "Versão", type, buffer, size), kRegSuccess);
    // The size of the value, not of the 4-byte buffer.
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], '7');
}

TEST(FileRegistry, HiveFileThatIsNoHiveFileIsNeverOverwritten) {
    TemporaryFolder folder;
    const std::string foreign = "this is not a registry export\n";
    writeWholeFile(folder / "local-machine.reg", foreign);
    Registry registry(folder.path());
    RegistryHandle key = 0;
    std::uint32_t disposition = 0;
    EXPECT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), posix::kRegCorrupt);
    // Creating must not take the unreadable file for an empty hive, because saving the new key
    // would then replace its content.
    EXPECT_EQ(registry.create(kHiveLocalMachine, kProduct, key, disposition), posix::kRegCorrupt);
    EXPECT_EQ(readWholeFile(folder / "local-machine.reg"), foreign);
    // The other hive is not concerned.
    EXPECT_EQ(registry.create(kHiveCurrentUser, "Software", key, disposition), kRegSuccess);
}

TEST(FileRegistry, FailedWriteLeavesNoChangeBehind) {
    TemporaryFolder folder;
    // The registry folder cannot be made: a file stands where it should be.
    writeWholeFile(folder / "blocked", "");
    // Constructing on such a path is no error; the failure shows only when something has to be
    // written.
    Registry registry(folder / "blocked/renovex");
    RegistryHandle key = 0;
    std::uint32_t disposition = 0;
    EXPECT_EQ(registry.create(kHiveLocalMachine, kProduct, key, disposition), posix::kRegIoFailed);
    // The refused key must not linger in memory, or it would seem to exist until the program ends.
    // The missing folder reads as an empty hive, not as an I/O failure.
    EXPECT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), kRegFileNotFound);
    // A value set through the hive's own handle: refused and not kept.
    EXPECT_EQ(registry.calls.setValue(kHiveLocalMachine, "x", kRegString, Bytes{'1'}), posix::kRegIoFailed);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    Bytes buffer(4);
    // A query right after the refused setValue shows that the change in memory was taken back as
    // well.
    EXPECT_EQ(registry.calls.queryValue(kHiveLocalMachine, "x", type, buffer, size), kRegFileNotFound);
}

TEST(FileRegistry, DeletingAValueRewritesTheHiveAndReportsItsCodes) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    ASSERT_EQ(registry.write(kProduct, "Versão", Bytes{'1'}), kRegSuccess);
    ASSERT_EQ(registry.write(kProduct, "Nome", Bytes{'L'}), kRegSuccess);
    RegistryHandle key = 0;
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), kRegSuccess);
    EXPECT_EQ(registry.calls.deleteValue(key, "VERSÃO"), kRegSuccess);  // names without regard to case
    // Both spellings name the same value, which the line above has already deleted.
    EXPECT_EQ(registry.calls.deleteValue(key, "Versão"), kRegFileNotFound);
    const std::string text = readWholeFile(folder / "local-machine.reg").value_or("");
    EXPECT_EQ(text.find("Versão"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Nome\"=\"L\""), std::string::npos) << text;

    // A second object reads the file afresh, so the deletion is checked on disk and not only in
    // the memory of the first.
    Registry again(folder.path());
    Bytes read;
    EXPECT_EQ(again.read(kProduct, "Versão", read), kRegFileNotFound);
    EXPECT_EQ(again.read(kProduct, "Nome", read), kRegSuccess);

    RegistryHandle readOnly = 0;
    ASSERT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRead, readOnly), kRegSuccess);
    EXPECT_EQ(registry.calls.deleteValue(readOnly, "Nome"), kRegAccessDenied);
    EXPECT_EQ(registry.calls.closeKey(key), kRegSuccess);
    // The value "Nome" still exists, so this code can only come from the closed handle.
    EXPECT_EQ(registry.calls.deleteValue(key, "Nome"), kRegInvalidHandle);
}

TEST(FileRegistry, NoConfigurationFolderFailsEveryCall) {
    Registry registry("");
    RegistryHandle key = 0;
    // Even opening fails here, whereas a folder that merely cannot be made gives kRegFileNotFound,
    // as in FailedWriteLeavesNoChangeBehind.
    EXPECT_EQ(registry.calls.openKey(kHiveLocalMachine, kProduct, kRights, key), posix::kRegIoFailed);
}

TEST(RegistrySettings, OptionsGoWhereTheStoresProgramReadsThem) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    RegistrySettings settings(registry.calls);
    // Saved twice on purpose: the second save must replace the first, leaving a single line with
    // "1" in the text checked below.
    settings.save("Lumitape", "Opções", "ImpNotaVda", "0");
    settings.save("Lumitape", "Opções", "ImpNotaVda", "1");
    settings.save("Lumitape", "Opções", "ImpNotaVdaCli", "1");
    const std::string text = readWholeFile(folder / "current-user.reg").value_or("");
    // The search text runs from the heading through both values, so they must follow it directly
    // and in this order, with nothing in between.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Lumitape\\Opções]\n"
                        "\"ImpNotaVda\"=\"1\"\n"
                        "\"ImpNotaVdaCli\"=\"1\"\n"),
              std::string::npos)
        << text;
    EXPECT_FALSE(readWholeFile(folder / "local-machine.reg"));
}

TEST(RegistrySettings, ReadAndRemovedAsTheyWereSaved) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    RegistrySettings settings(registry.calls);
    EXPECT_EQ(settings.read("Lumitape", "Opções", "ImpNotaVda"), std::nullopt);  // no section yet
    settings.remove("Lumitape", "Opções", "ImpNotaVda");                        // nothing to remove
    settings.save("Lumitape", "Opções", "ImpNotaVda", "0");
    settings.save("Lumitape", "Opções", "Rodapé", "Obrigado pela preferência");
    EXPECT_EQ(settings.read("Lumitape", "Opções", "ImpNotaVdaCli"), std::nullopt);
    // Application, section and key are all found in another letter case, including the accented
    // letter in the section.
    EXPECT_EQ(settings.read("LUMITAPE", "opções", "impnotavda"), "0");
    EXPECT_EQ(settings.read("Lumitape", "Opções", "Rodapé"), "Obrigado pela preferência");

    settings.remove("Lumitape", "Opções", "ImpNotaVda");
    EXPECT_EQ(settings.read("Lumitape", "Opções", "ImpNotaVda"), std::nullopt);
    const std::string text = readWholeFile(folder / "current-user.reg").value_or("");
    // This search would also match ImpNotaVdaCli, so that value may only be stored after this
    // check.
    EXPECT_EQ(text.find("ImpNotaVda"), std::string::npos) << text;
    EXPECT_NE(text.find("Rodapé"), std::string::npos) << text;

    // A text saved with its terminator, as Windows programs often store it.
    RegistryHandle key = 0;
    std::uint32_t disposition = 0;
    ASSERT_EQ(registry.create(kHiveCurrentUser, "Software\\VB and VBA Program Settings\\Lumitape\\Opções", key,
                              disposition),
              kRegSuccess);
    // Written through the registry calls to control the exact bytes: two are stored, and reading
    // must drop the zero and give "1", a text of length one.
    ASSERT_EQ(registry.calls.setValue(key, "ImpNotaVdaCli", kRegString, Bytes{'1', 0}), kRegSuccess);
    EXPECT_EQ(settings.read("Lumitape", "Opções", "ImpNotaVdaCli"), "1");
}

TEST(RegistrySettings, RefusalsBecomeFailures) {
    TemporaryFolder folder;
    Registry registry(folder.path());
    RegistrySettings settings(registry.calls);
    // Turns the outcome of a save into a number to compare: that of the failure, or 0 if the save
    // went through.
    auto numberOf = [&](const std::string& app, const std::string& section, const std::string& key) {
        try {
            settings.save(app, section, key, "1");
        } catch (const Failure& failure) {
            return static_cast<int>(failure.number());
        }
        return 0;
    };
    // The three names are left empty one at a time, so each of them is shown to be required.
    EXPECT_EQ(numberOf("", "Opções", "A"), 5);
    EXPECT_EQ(numberOf("Lumitape", "", "A"), 5);
    EXPECT_EQ(numberOf("Lumitape", "Opções", ""), 5);

    // Reading with an empty name throws too; it does not return nullopt as it does for a value
    // that was never saved.
    EXPECT_THROW(settings.read("Lumitape", "", "A"), Failure);
    EXPECT_THROW(settings.remove("", "Opções", "A"), Failure);

    // Spoils the hive before the second Registry is built, so that one meets the bad file from the
    // start.
    writeWholeFile(folder / "current-user.reg", "garbage");
    Registry broken(folder.path());
    RegistrySettings brokenSettings(broken.calls);
    EXPECT_THROW(brokenSettings.save("Lumitape", "Opções", "A", "1"), Failure);
    // An unreadable hive must not look like a missing value, or the caller would go on as if
    // nothing had been saved.
    EXPECT_THROW(brokenSettings.read("Lumitape", "Opções", "A"), Failure);
    EXPECT_THROW(brokenSettings.remove("Lumitape", "Opções", "A"), Failure);
}

}  // namespace
