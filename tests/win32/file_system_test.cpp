// The file system on a real folder standing in for drive C:.
#include <gtest/gtest.h>

#include "support/failure_of.hpp"

#include "win32_api.hpp"

#include <algorithm>
#include <functional>

#include "platform/failure.hpp"
#include "platform/native.hpp"
#include "temp_folder.hpp"
#include "unique_handles.hpp"
#include "wide_text.hpp"

namespace {

using platform::ErrorNumber;
using win32_tests::readAll;

using testsupport::failureOf;

// Each test gets its own fixture, so no file carries over from one test to the next. Tests prepare
// and inspect the disk directly through drive_ and act on it through files_, so a result is
// checked by a route other than the code that produced it.
class FileSystemTest : public ::testing::Test {
protected:
    win32_tests::TempFolder drive_;
    // Built from drive_.text(), so it must stay declared after drive_: members are initialised in
    // order of declaration and destroyed in reverse, which also lets the file system go before its
    // folder does.
    std::unique_ptr<platform::FileSystem> files_ = platform::makeFileSystem(drive_.text());
    // The installation folder as the core names it, found below the stand-in drive.
    const std::string folder_ = "C:\\Arquivos de Programas\\Lúmitape";
    // The same folder as folder_, but wide and without the drive, because drive_ takes paths
    // relative to its root. The two must be changed together.
    const std::wstring hostFolder_ = L"Arquivos de Programas\\Lúmitape";
};

TEST_F(FileSystemTest, ExistenceListingCountsOnlyOrdinaryFiles) {
    struct Entry {
        const wchar_t* name;
        DWORD attributes;
        bool folder;
        bool listedAsFile;
        bool listedWithFolders;
    };
    // Read-only does not keep a file out of a listing, but hidden and system do. A folder appears
    // only when folders are asked for, and a hidden one not even then.
    const Entry entries[] = {
        {L"DadosCli.lpd", FILE_ATTRIBUTE_NORMAL, false, true, true},
        {L"Somente.lpd", FILE_ATTRIBUTE_READONLY, false, true, true},
        {L"Oculto.lpd", FILE_ATTRIBUTE_HIDDEN, false, false, false},
        {L"Sistema.lpd", FILE_ATTRIBUTE_SYSTEM, false, false, false},
        {L"Pasta.lpd", FILE_ATTRIBUTE_NORMAL, true, false, true},
        {L"PastaOculta.lpd", FILE_ATTRIBUTE_HIDDEN, true, false, false},
    };
    for (const Entry& entry : entries) {
        const std::wstring relative = hostFolder_ + L"\\" + entry.name;
        const auto made = entry.folder ? drive_.makeFolder(relative) : drive_.makeFile(relative);
        if (entry.attributes != FILE_ATTRIBUTE_NORMAL) {
            ASSERT_TRUE(SetFileAttributesW(made.c_str(), entry.attributes));
        }
    }
    for (const Entry& entry : entries) {
        const std::string name = platform::win32::narrow(entry.name);
        // A full name serves as the pattern here, so a listing holds one entry or none.
        EXPECT_EQ(files_->list(folder_ + "\\" + name, false).size(), entry.listedAsFile ? 1u : 0u) << name;
        EXPECT_EQ(files_->list(folder_ + "\\" + name, true).size(), entry.listedWithFolders ? 1u : 0u) << name;
    }

    auto all = files_->list(folder_ + "\\*.lpd", false);
    // Sorted because the test relies on no particular order from list.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"DadosCli.lpd", "Somente.lpd"}));
    auto withFolders = files_->list(folder_ + "\\*.*", true);
    std::sort(withFolders.begin(), withFolders.end());
    EXPECT_EQ(withFolders, (std::vector<std::string>{"DadosCli.lpd", "Pasta.lpd", "Somente.lpd"}))
        << "no \".\" or \"..\" either";

    // Nothing to list is an empty listing, also below a file or a missing folder.
    EXPECT_TRUE(files_->list(folder_ + "\\Nada.lpd", false).empty());
    EXPECT_TRUE(files_->list("C:\\Pasta que não existe\\*.*", true).empty());
    EXPECT_TRUE(files_->list(folder_ + "\\DadosCli.lpd\\*.*", true).empty());
}

TEST_F(FileSystemTest, AttributesReportTheFolderBitAndMissingPaths) {
    drive_.makeFile(hostFolder_ + L"\\DadosCli.lpd");
    EXPECT_NE(files_->attributes(folder_) & platform::kAttrDirectory, 0u);
    EXPECT_EQ(files_->attributes(folder_ + "\\DadosCli.lpd") & platform::kAttrDirectory, 0u);
    // A missing file and a missing parent folder both give FileNotFound here, unlike remove, which
    // answers PathNotFound when the folder is missing.
    EXPECT_EQ(failureOf([&] { files_->attributes(folder_ + "\\Nada"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files_->attributes("C:\\Nada\\Nada"); }), ErrorNumber::FileNotFound);
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingFile) {
    // The two files hold different texts, so the checks after the refused rename show that neither
    // was moved, emptied or overwritten.
    const auto old = drive_.makeFile(hostFolder_ + L"\\DadosMid.lpd", "novo");
    const auto backup = drive_.makeFile(hostFolder_ + L"\\DadosMid.ant", "antigo");
    EXPECT_EQ(failureOf([&] { files_->rename(folder_ + "\\DadosMid.lpd", folder_ + "\\DadosMid.ant"); }),
              ErrorNumber::FileAlreadyExists);
    EXPECT_EQ(readAll(old), "novo");
    EXPECT_EQ(readAll(backup), "antigo");

    EXPECT_EQ(failureOf([&] { files_->rename(folder_ + "\\Nada.lpd", folder_ + "\\Outro.lpd"); }),
              ErrorNumber::FileNotFound);

    // With the target gone, the very rename refused above goes through, so the existing target was
    // its only obstacle.
    std::filesystem::remove(backup);
    files_->rename(folder_ + "\\DadosMid.lpd", folder_ + "\\DadosMid.ant");
    EXPECT_EQ(readAll(backup), "novo");
    EXPECT_FALSE(std::filesystem::exists(old));
}

TEST_F(FileSystemTest, CopyReplacesTheTargetAndNeedsItsSource) {
    const auto shipped = drive_.makeFile(L"Pacote\\Config.ini", "[novo]");
    // Longer than its replacement on purpose: a copy that wrote over the old bytes without cutting
    // the file would leave the tail of this text after "[novo]".
    const auto installed = drive_.makeFile(hostFolder_ + L"\\Config.ini", "[antigo e mais longo]");
    files_->copy("C:\\Pacote\\Config.ini", folder_ + "\\Config.ini");
    EXPECT_EQ(readAll(installed), "[novo]");
    EXPECT_EQ(readAll(shipped), "[novo]");
    EXPECT_EQ(failureOf([&] { files_->copy("C:\\Pacote\\Nada.ini", folder_ + "\\Config.ini"); }),
              ErrorNumber::FileNotFound);
}

// A package on a CD: its files read-only. Opening one to read creates
// nothing when it is missing and reads it when it cannot be written; its
// copies are ordinary files the store's program may write.
TEST_F(FileSystemTest, AReadOnlyPackageIsReadAndItsCopiesAreWritable) {
    drive_.makeFolder(L"Pacote");
    // The folder exists and only the file is missing, so an open that creates what it does not
    // find would succeed here and leave a Config.ini behind for the next check to see.
    EXPECT_EQ(failureOf([&] { files_->openForReading("C:\\Pacote\\Config.ini"); }), ErrorNumber::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(drive_.path() / L"Pacote" / L"Config.ini"));
    const auto shipped = drive_.makeFile(L"Pacote\\Config.ini", "[novo]");
    drive_.makeFolder(hostFolder_);
    // Set only after the text is written; from here on the source can be opened to read but not to
    // write.
    ASSERT_TRUE(SetFileAttributesW(shipped.c_str(), FILE_ATTRIBUTE_READONLY));

    auto opened = files_->openForReading("C:\\Pacote\\Config.ini");
    EXPECT_EQ(opened->length(), 6);
    EXPECT_NE(opened->attributes() & platform::kAttrReadOnly, 0u);
    // Both ways of copying are exercised, from a file already open here and by name below, and the
    // loop then holds both copies to the same rules.
    files_->copyFrom(*opened, folder_ + "\\Copia.ini");
    opened->close();
    EXPECT_EQ(failureOf([&] { files_->openForReading("C:\\Pacote\\Nada.ini"); }), ErrorNumber::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(drive_.path() / L"Pacote" / L"Nada.ini"));

    files_->copy("C:\\Pacote\\Config.ini", folder_ + "\\Config.ini");
    for (const char* name : {"\\Config.ini", "\\Copia.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files_->attributes(folder_ + name) & platform::kAttrReadOnly, 0u);
        // "[novo]" fills positions 1 to 6, so position 7 appends. The opened file is a temporary
        // that goes at the end of this statement, so it is closed before the text is read back.
        files_->openByteFile(folder_ + name)->write(7, std::vector<std::uint8_t>{'!'});
        // name + 1 skips the leading backslash; with it, the path would count as rooted and
        // replace the folders before it instead of being added to them.
        EXPECT_EQ(readAll(drive_.path() / hostFolder_ / platform::win32::widen(name + 1)), "[novo]!");
    }
    // Clearing the bit on the copies must not touch the package's own file.
    EXPECT_NE(files_->attributes("C:\\Pacote\\Config.ini") & platform::kAttrReadOnly, 0u);
    EXPECT_EQ(readAll(shipped), "[novo]");
    // Only the leftover-free copies are in the folder.
    std::vector<std::string> names = files_->list(folder_ + "\\*", false);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Config.ini", "Copia.ini"}));

    // A read-only target is still not replaced.
    const auto locked = drive_.makeFile(hostFolder_ + L"\\Travado.ini", "travado");
    // Here the target is the read-only one, whereas above it was the source. Both ways of copying
    // must refuse it and leave its text alone.
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(failureOf([&] { files_->copy("C:\\Pacote\\Config.ini", folder_ + "\\Travado.ini"); }),
              ErrorNumber::PermissionDenied);
    // Opened afresh because the earlier file was closed, and a closed source would fail with
    // BadFileNameOrNumber before the target mattered.
    auto again = files_->openForReading("C:\\Pacote\\Config.ini");
    EXPECT_EQ(failureOf([&] { files_->copyFrom(*again, folder_ + "\\Travado.ini"); }), ErrorNumber::PermissionDenied);
    EXPECT_EQ(readAll(locked), "travado");
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesW(shipped.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// The bytes of the file opened, from its first, replacing the target whole.
TEST_F(FileSystemTest, CopyFromAnOpenFileReplacesTheTargetWithItsBytes) {
    drive_.makeFile(L"Store\\DadosCli.lpd", "vivo");
    const auto target = drive_.makeFile(hostFolder_ + L"\\DadosCli.virtual-novo", "um texto mais longo");
    auto opened = files_->openForReading("C:\\Store\\DadosCli.lpd");
    std::vector<std::uint8_t> read(2);
    // Reads "vo" from position 3 and so moves away from the start. The copy must still hold all of
    // "vivo", which shows that copyFrom does not go on from where the last read ended.
    ASSERT_EQ(opened->read(3, read), 2u);
    files_->copyFrom(*opened, folder_ + "\\DadosCli.virtual-novo");
    EXPECT_EQ(readAll(target), "vivo");
    // The source is still open, so this failure comes from the target's missing folder alone.
    EXPECT_EQ(failureOf([&] { files_->copyFrom(*opened, "C:\\SemPasta\\DadosCli.lpd"); }), ErrorNumber::PathNotFound);
    opened->close();
    // A closed source is refused, and the listing below shows that Outro.lpd was not created by
    // the attempt.
    EXPECT_EQ(failureOf([&] { files_->copyFrom(*opened, folder_ + "\\Outro.lpd"); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(files_->list(folder_ + "\\*", false), std::vector<std::string>{"DadosCli.virtual-novo"})
        << "no copy is left beside its target";
}

TEST_F(FileSystemTest, RemoveReportsMissingAndReadOnlyFiles) {
    const auto file = drive_.makeFile(hostFolder_ + L"\\Lumitape110.bin");
    files_->remove(folder_ + "\\Lumitape110.bin");
    EXPECT_FALSE(std::filesystem::exists(file));
    // The second removal finds the folder but not the file and gives FileNotFound; when the folder
    // itself is missing, the answer is PathNotFound.
    EXPECT_EQ(failureOf([&] { files_->remove(folder_ + "\\Lumitape110.bin"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files_->remove("C:\\Nada\\Lumitape110.bin"); }), ErrorNumber::PathNotFound);

    const auto locked = drive_.makeFile(hostFolder_ + L"\\Travado.lpd");
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(failureOf([&] { files_->remove(folder_ + "\\Travado.lpd"); }), ErrorNumber::PermissionDenied);
}

TEST_F(FileSystemTest, RecordFileReadsZeroesPastTheEndAndWritesByNumber) {
    drive_.makeFolder(hostFolder_);
    const std::string path = folder_ + "\\DadosCli.x";
    // Opening creates the missing file. The 4 is the record length in bytes, and record n starts
    // at byte (n - 1) * 4.
    auto file = files_->openRecordFile(path, 4);
    const std::vector<std::uint8_t> third = {1, 2, 3, 4};
    // Record 3 covers bytes 8 to 11, so this one write brings the length to 12 although records 1
    // and 2 were never written.
    file->write(3, third);
    EXPECT_EQ(file->length(), 12);
    // Filled with 0xEE so that zeros found later must have been put there by the read.
    std::vector<std::uint8_t> buffer(4, 0xEE);
    file->read(1, buffer);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(4, 0)) << "the gap before record 3 reads as zeros";
    file->read(3, buffer);
    EXPECT_EQ(buffer, third);
    // Record 9 would start at byte 32, far past the end at 12. Reading it is no failure but gives
    // a record of zeros.
    file->read(9, buffer);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(4, 0));
    // Records are numbered from 1, so 0 is refused rather than taken as the first.
    EXPECT_EQ(failureOf([&] { file->read(0, buffer); }), ErrorNumber::BadRecordNumber);
    file->flush();
    file->close();
    EXPECT_EQ(failureOf([&] { file->read(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(files_->fileLength(path), 12);

    // With true as the third argument, opening an existing file drops its contents, here 12 bytes;
    // without it they are kept, as the partial-record test below relies on.
    auto emptied = files_->openRecordFile(path, 4, true);
    EXPECT_EQ(emptied->length(), 0);
}

TEST_F(FileSystemTest, RecordFileOfAFileWithAPartialLastRecordPadsWithZeros) {
    drive_.makeFile(hostFolder_ + L"\\Caixa.lpd", std::string("\x01\x02\x03\x04\x05\x06", 6));
    auto file = files_->openRecordFile(folder_ + "\\Caixa.lpd", 4);
    std::vector<std::uint8_t> buffer(4, 0xEE);
    // Record 2 covers bytes 4 to 7, but the file ends after byte 5: the 5 and 6 are read and the
    // other two places must become zero, not stay 0xEE.
    file->read(2, buffer);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{5, 6, 0, 0}));
}

TEST_F(FileSystemTest, BlocksOfRecordsAreTheirRecordsSideBySide) {
    const auto made = drive_.makeFile(hostFolder_ + L"\\Meio.lpd", std::string("\x09\x08\x07\x06\x05\x04", 6));
    auto file = files_->openRecordFile(folder_ + "\\Meio.lpd", 4);
    std::vector<std::uint8_t> three(12, 0xEE);
    // Twelve bytes ask for three records of 4. The file has only six bytes, so the block ends in
    // six zeros.
    file->readRecords(1, three);
    EXPECT_EQ(three, (std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4, 0, 0, 0, 0, 0, 0}));
    // Records 2 and 3 are bytes 4 to 11: the old 5 and 4 are overwritten and the file grows from 6
    // to 12 bytes.
    file->writeRecords(2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(file->length(), 12);
    // Six bytes are one and a half records of 4; a block must be a whole number of records, for
    // reading and writing alike.
    std::vector<std::uint8_t> partRecord(6);
    EXPECT_EQ(failureOf([&] { file->readRecords(1, partRecord); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(failureOf([&] { file->writeRecords(1, partRecord); }), ErrorNumber::InvalidCall);
    file->close();
    EXPECT_EQ(failureOf([&] { file->readRecords(1, three); }), ErrorNumber::BadFileNameOrNumber);
    // The first four bytes are still 9, 8, 7, 6, so the refused write of six zeros at record 1
    // changed nothing, not even the whole record it contained.
    EXPECT_EQ(readAll(made), std::string("\x09\x08\x07\x06\x01\x02\x03\x04\x05\x06\x07\x08", 12));
}

TEST_F(FileSystemTest, CloseAllClosesEveryOpenFile) {
    drive_.makeFolder(hostFolder_);
    auto records = files_->openRecordFile(folder_ + "\\A.lpd", 2);
    auto bytes = files_->openByteFile(folder_ + "\\B.lpd");
    EXPECT_TRUE(records->isOpen());
    EXPECT_TRUE(bytes->isOpen());
    // The objects outlive the call: they stay valid to ask, but report themselves closed and
    // refuse further work with BadFileNameOrNumber.
    files_->closeAll();
    EXPECT_FALSE(records->isOpen());
    EXPECT_FALSE(bytes->isOpen());
    std::vector<std::uint8_t> buffer(2, 0);
    EXPECT_EQ(failureOf([&] { records->read(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { bytes->length(); }), ErrorNumber::BadFileNameOrNumber);
    // Closed files no longer hold the name: it can be removed at once.
    files_->remove(folder_ + "\\A.lpd");
}

TEST_F(FileSystemTest, ByteFileWritesAtOneBasedPositionsAndOutputFileEmpties) {
    const auto target = drive_.makeFile(hostFolder_ + L"\\Memos.lpd", "abcdef");
    {
        // The block closes the file at its end, before the text is read back and before it is
        // opened again for output.
        auto file = files_->openByteFile(folder_ + "\\Memos.lpd");
        const std::vector<std::uint8_t> data = {'X', 'Y'};
        // Position 2 is the "b", so "bc" becomes "XY" and the rest stays: opening as a byte file
        // does not empty it.
        file->write(2, data);
        EXPECT_EQ(failureOf([&] { file->write(0, data); }), ErrorNumber::BadRecordNumber);
    }
    EXPECT_EQ(readAll(target), "aXYdef");
    {
        // Nothing is written before the close, so the empty file found afterwards is the work of
        // opening for output alone.
        auto output = files_->openForOutput(folder_ + "\\Memos.lpd");
        output->close();
    }
    EXPECT_EQ(readAll(target), "");
}

TEST_F(FileSystemTest, OpenFileKeepsOthersFromDeletingItOnlyWhileOpen) {
    drive_.makeFolder(hostFolder_);
    auto file = files_->openRecordFile(folder_ + "\\Aberto.lpd", 2);
    EXPECT_EQ(failureOf([&] { files_->remove(folder_ + "\\Aberto.lpd"); }), ErrorNumber::PermissionDenied);
    // Destroying the object is enough to release the file, with no call to close; the same removal
    // then succeeds.
    file.reset();
    files_->remove(folder_ + "\\Aberto.lpd");
}

TEST_F(FileSystemTest, DriveLetterAndLeadingBackslashBothLandBelowTheRoot) {
    drive_.makeFile(L"Raiz.lpd", "r");
    EXPECT_EQ(files_->fileLength("C:\\Raiz.lpd"), 1);
    EXPECT_EQ(files_->fileLength("\\Raiz.lpd"), 1);
    // The listing gives the bare name, without the drive or folder of the pattern.
    EXPECT_EQ(files_->list("C:\\Raiz.lpd", false), std::vector<std::string>{"Raiz.lpd"});
    EXPECT_EQ(failureOf([&] { files_->fileLength("C:\\Nada.lpd"); }), ErrorNumber::FileNotFound);
}

}  // namespace

namespace {

// The checks before an update: free space of the folder's drive, and a file
// held without sharing by someone else (here a handle of the test's own,
// which the sharing rules treat as any other program's).
TEST_F(FileSystemTest, FreeSpaceOfAFolderAndOfAMissingOne) {
    drive_.makeFolder(hostFolder_);
    EXPECT_GT(files_->freeSpace(folder_), 0);
    EXPECT_EQ(failureOf([&] { files_->freeSpace("C:\\Nenhuma\\Pasta"); }), ErrorNumber::PathNotFound);
}

TEST_F(FileSystemTest, AFileOpenElsewhereIsInUseUntilItsHandleCloses) {
    const auto held = drive_.makeFile(hostFolder_ + L"\\DadosCli.lpd");
    drive_.makeFile(hostFolder_ + L"\\DadosDep.lpd");
    {
        // The handle shares reading, writing and deleting, so inUse must report a file as held
        // even when its holder would let others open it.
        const platform::win32::UniqueHandle handle = platform::win32::adopt(
            CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(handle);
        EXPECT_TRUE(files_->inUse(folder_ + "\\DadosCli.lpd"));
        // The name is matched without regard to case, as Windows does.
        EXPECT_TRUE(files_->inUse(folder_ + "\\DADOSCLI.LPD"));
        EXPECT_FALSE(files_->inUse(folder_ + "\\DadosDep.lpd"));
    }
    // The handle was closed at the end of the block, and the answer changes with it.
    EXPECT_FALSE(files_->inUse(folder_ + "\\DadosCli.lpd"));
    // Memos.lpd was never made: a missing file counts as not in use and is no failure.
    EXPECT_FALSE(files_->inUse(folder_ + "\\Memos.lpd"));
}

}  // namespace
