// The Windows file system's folder hold, and links (reparse points) under
// the names the update uses: a held folder is refused to every other hold
// until let go, and nothing is read or written through a link.
#include <gtest/gtest.h>

#include "support/failure_of.hpp"

#include "win32_api.hpp"

#include <functional>

#include "platform/failure.hpp"
#include "platform/native.hpp"
#include "temp_folder.hpp"

namespace {

using platform::ErrorNumber;
using win32_tests::readAll;

using testsupport::failureOf;

class FolderSafetyTest : public ::testing::Test {
protected:
    win32_tests::TempFolder drive_;
    std::unique_ptr<platform::FileSystem> files_ = platform::makeFileSystem(drive_.text());
    const std::string folder_ = "C:\\Loja";

    void SetUp() override { drive_.makeFolder(L"Loja"); }
};

TEST_F(FolderSafetyTest, AHeldFolderIsRefusedToEveryOtherHoldUntilLetGo) {
    auto first = files_->holdFolder(folder_);
    ASSERT_NE(first, nullptr);
    // Another file system, as another program would ask.
    auto other = platform::makeFileSystem(drive_.text());
    EXPECT_EQ(other->holdFolder(folder_), nullptr);
    EXPECT_EQ(files_->holdFolder("C:\\LOJA"), nullptr);
    // The hold is no file of the folder's own.
    EXPECT_TRUE(files_->list(folder_ + "\\*", true).empty());
    drive_.makeFolder(L"Outra");
    EXPECT_NE(other->holdFolder("C:\\Outra"), nullptr);

    first.reset();
    auto again = other->holdFolder(folder_);
    EXPECT_NE(again, nullptr);
    again.reset();
    // Nothing is left behind once the last hold is let go.
    EXPECT_TRUE(std::filesystem::is_empty(drive_.path() / L"Loja"));
}

TEST_F(FolderSafetyTest, AMissingFolderCannotBeHeld) {
    EXPECT_EQ(failureOf([&] { files_->holdFolder("C:\\Nenhuma"); }), ErrorNumber::PathNotFound);
}

// A symbolic link where the system lets this process make one (Windows
// without the privilege, or a Wine that does not show links as reparse
// points, cannot: the case is skipped, saying why).
class LinkedNames : public FolderSafetyTest {
protected:
    std::filesystem::path outside_;

    void SetUp() override {
        FolderSafetyTest::SetUp();
        outside_ = drive_.makeFile(L"Fora\\alheio.dat", "de fora");
    }

    bool plant(const wchar_t* name) {
        using CreateLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
        const auto create = reinterpret_cast<CreateLink>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
        if (create == nullptr) return false;
        const std::filesystem::path link = drive_.path() / L"Loja" / name;
        constexpr DWORD kUnprivileged = 2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        if (!create(link.c_str(), outside_.c_str(), kUnprivileged) && !create(link.c_str(), outside_.c_str(), 0)) {
            return false;
        }
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
};

TEST_F(LinkedNames, NothingIsOpenedOrListedThroughALink) {
    if (!plant(L"Memos.lpd")) GTEST_SKIP() << "no symbolic link can be made here";
    const std::string link = folder_ + "\\Memos.lpd";
    EXPECT_NE(files_->attributes(link) & platform::kAttrReparsePoint, 0u);
    EXPECT_TRUE(files_->list(link, false).empty());
    const std::function<void()> ways[] = {
        [&] { files_->openRecordFile(link, 4); },
        [&] { files_->openRecordFile(link, 4, true); },
        [&] { files_->openByteFile(link); },
        [&] { files_->openForOutput(link); },
        [&] { files_->truncate(link, 1); },
        [&] { files_->copy(link, folder_ + "\\Outro.lpd"); },
        [&] { files_->openForReading(link); },
    };
    for (const auto& way : ways) {
        EXPECT_EQ(failureOf(way), ErrorNumber::PathFileAccessError);
        EXPECT_EQ(readAll(outside_), "de fora");
    }
}

// A hard link: another name of the same file, which may lie outside the
// folder. Both names say so, by name and once open, until one goes.
TEST_F(FolderSafetyTest, AFileWithAnotherNameSaysSo) {
    const auto outside = drive_.makeFile(L"Fora\alheio.dat", "de fora");
    const std::string name = folder_ + "\\Memos.lpd";
    const std::filesystem::path linked = drive_.path() / L"Loja" / L"Memos.lpd";
    if (!CreateHardLinkW(linked.c_str(), outside.c_str(), nullptr)) {
        GTEST_SKIP() << "no hard link can be made here (system error " << GetLastError() << ")";
    }
    EXPECT_EQ(files_->attributes(name), platform::kAttrArchive | platform::kAttrOtherNames);
    EXPECT_EQ(files_->attributes("C:\\Fora\\alheio.dat") & platform::kAttrOtherNames, platform::kAttrOtherNames);
    EXPECT_EQ(files_->openForReading(name)->attributes() & platform::kAttrOtherNames, platform::kAttrOtherNames);
    EXPECT_EQ(files_->attributes(folder_) & platform::kAttrOtherNames, 0u);
    ASSERT_TRUE(DeleteFileW(outside.c_str()));
    EXPECT_EQ(files_->attributes(name) & platform::kAttrOtherNames, 0u);
    EXPECT_EQ(files_->openForReading(name)->attributes() & platform::kAttrOtherNames, 0u);
}

TEST_F(LinkedNames, CopyOntoALinksNameReplacesTheLinkItself) {
    if (!plant(L"Config.ini")) GTEST_SKIP() << "no symbolic link can be made here";
    drive_.makeFile(L"Loja\\Config.novo", "novo");
    files_->copy(folder_ + "\\Config.novo", folder_ + "\\Config.ini");
    EXPECT_EQ(files_->attributes(folder_ + "\\Config.ini") & platform::kAttrReparsePoint, 0u);
    EXPECT_EQ(readAll(drive_.path() / L"Loja" / L"Config.ini"), "novo");
    EXPECT_EQ(readAll(outside_), "de fora");
}

}  // namespace
