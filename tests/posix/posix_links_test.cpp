// Links under the names the update uses, and the folder hold, on the POSIX
// file system: nothing is read or written through a link, and a folder
// held by one run is refused to every other open of it, in this process or
// in another.
#include <gtest/gtest.h>

#include "support/failure_of.hpp"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/native.hpp"
#include "temporary_drive.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using platform::Failure;
using Bytes = std::vector<std::uint8_t>;

const Bytes kOutside = {'f', 'o', 'r', 'a'};
const Bytes kWritten = {'n', 'o', 'v', 'o', '!'};

class PosixLinks : public ::testing::Test {
protected:
    TemporaryDrive drive{"posix-links-"};
    TemporaryDrive elsewhere{"posix-links-outside-"};
    std::unique_ptr<platform::FileSystem> files = platform::makeFileSystem(drive.path().string());

    fs::path host(const std::string& name) const { return drive.path() / "Loja" / name; }
    fs::path outside() const { return elsewhere.path() / "alheio.dat"; }

    void SetUp() override {
        fs::create_directories(drive.path() / "Loja");
        put(outside(), kOutside);
    }
    static void put(const fs::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A link under the name in the folder, leading to the file outside.
    void plant(const std::string& name) const { fs::create_symlink(outside(), host(name)); }
};

using testsupport::failureOf;

// Every way the core opens, empties or cuts a file: each refuses a link
// (75), and the file it leads to keeps its bytes.
TEST_F(PosixLinks, NoOpenCreateOrTruncateGoesThroughALink) {
    const Bytes record(5, 'x');
    const std::vector<std::pair<const char*, std::function<void(platform::FileSystem&)>>> ways = {
        {"record file", [](platform::FileSystem& f) { f.openRecordFile("C:\\Loja\\DadosCli.x", 5); }},
        {"record file emptied", [](platform::FileSystem& f) { f.openRecordFile("C:\\Loja\\DadosCli.x", 5, true); }},
        {"byte file", [](platform::FileSystem& f) { f.openByteFile("C:\\Loja\\DadosCli.x"); }},
        {"output file", [](platform::FileSystem& f) { f.openForOutput("C:\\Loja\\DadosCli.x"); }},
        {"truncate", [](platform::FileSystem& f) { f.truncate("C:\\Loja\\DadosCli.x", 1); }},
        {"length", [](platform::FileSystem& f) { f.fileLength("C:\\Loja\\DadosCli.x"); }},
        {"copy from", [](platform::FileSystem& f) { f.copy("C:\\Loja\\DadosCli.x", "C:\\Loja\\Outro.x"); }},
        {"open to read", [](platform::FileSystem& f) { f.openForReading("C:\\Loja\\DadosCli.x"); }},
    };
    plant("DadosCli.x");
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { way(*files); }), ErrorNumber::PathFileAccessError);
        EXPECT_EQ(get(outside()), kOutside);
        EXPECT_TRUE(fs::is_symlink(host("DadosCli.x")));
    }
    EXPECT_FALSE(fs::exists(host("Outro.x")));
}

// A link found under another spelling of the name is refused the same way.
TEST_F(PosixLinks, ALinkUnderAnotherCaseIsRefusedToo) {
    plant("memos.LPD");
    EXPECT_EQ(failureOf([&] { files->openByteFile("C:\\Loja\\Memos.lpd"); }), ErrorNumber::PathFileAccessError);
    EXPECT_EQ(get(outside()), kOutside);
}

// Copying onto a link's name replaces the link itself; the file it led to
// keeps its bytes.
TEST_F(PosixLinks, CopyReplacesTheLinkNotWhatItLeadsTo) {
    put(host("Config.novo"), kWritten);
    plant("Config.ini");
    files->copy("C:\\Loja\\Config.novo", "C:\\Loja\\Config.ini");
    EXPECT_FALSE(fs::is_symlink(host("Config.ini")));
    EXPECT_EQ(get(host("Config.ini")), kWritten);
    EXPECT_EQ(get(outside()), kOutside);
}

// Renaming and deleting act on the link, never on what it leads to.
TEST_F(PosixLinks, RenameAndRemoveMoveTheLinkItself) {
    plant("Caixa.x");
    files->rename("C:\\Loja\\Caixa.x", "C:\\Loja\\Caixa.lpd");
    EXPECT_TRUE(fs::is_symlink(host("Caixa.lpd")));
    files->remove("C:\\Loja\\Caixa.lpd");
    EXPECT_FALSE(fs::exists(fs::symlink_status(host("Caixa.lpd"))));
    EXPECT_EQ(get(outside()), kOutside);
}

// The copy's own temporary name, taken by a link, is made new.
TEST_F(PosixLinks, ALinkUnderTheCopysTemporaryNameIsNotWrittenThrough) {
    put(host("Config.novo"), kWritten);
    fs::create_symlink(outside(), host(".Config.ini.copy-renovex"));
    files->copy("C:\\Loja\\Config.novo", "C:\\Loja\\Config.ini");
    EXPECT_EQ(get(host("Config.ini")), kWritten);
    EXPECT_EQ(get(outside()), kOutside);
}

// A link is no file of the folder: listings leave it out, and its
// attributes say what it is. A link to a folder is still a folder to choose.
TEST_F(PosixLinks, ListingsLeaveLinksOutAndAttributesNameThem) {
    put(host("DadosCli.lpd"), kWritten);
    plant("DadosDep.lpd");
    fs::create_symlink(elsewhere.path(), host("Pasta"));
    fs::create_symlink(elsewhere.path() / "nada", host("Perdido.lpd"));
    EXPECT_EQ(files->list("C:\\Loja\\*.lpd", false), (std::vector<std::string>{"DadosCli.lpd"}));
    EXPECT_TRUE(files->list("C:\\Loja\\DadosDep.lpd", false).empty());
    EXPECT_EQ(files->list("C:\\Loja\\*", true), (std::vector<std::string>{"DadosCli.lpd", "Pasta"}));

    struct Case {
        const char* name;
        std::uint32_t attributes;
    };
    for (const Case c : {Case{"DadosCli.lpd", platform::kAttrArchive},
                         Case{"DadosDep.lpd", platform::kAttrArchive | platform::kAttrReparsePoint},
                         Case{"Perdido.lpd", platform::kAttrArchive | platform::kAttrReparsePoint},
                         Case{"Pasta", platform::kAttrDirectory | platform::kAttrReparsePoint}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->attributes(std::string("C:\\Loja\\") + c.name) & ~platform::kAttrReadOnly, c.attributes);
    }
}

TEST_F(PosixLinks, APipeUnderADataFilesNameIsNeitherListedNorOpened) {
    ASSERT_EQ(::mkfifo(host("DadosFit.lpd").c_str(), 0600), 0);
    EXPECT_TRUE(files->list("C:\\Loja\\DadosFit.lpd", false).empty());
    EXPECT_NE(files->attributes("C:\\Loja\\DadosFit.lpd") & platform::kAttrDevice, 0u);
    EXPECT_EQ(failureOf([&] { files->openByteFile("C:\\Loja\\DadosFit.lpd"); }), ErrorNumber::PathFileAccessError);
}

// --- the folder hold ----------------------------------------------------------

TEST_F(PosixLinks, AHeldFolderIsRefusedToASecondHoldUntilLetGo) {
    auto first = files->holdFolder("C:\\Loja");
    ASSERT_NE(first, nullptr);
    // Another file system in this process, as another program would ask.
    auto otherFiles = platform::makeFileSystem(drive.path().string());
    EXPECT_EQ(otherFiles->holdFolder("C:\\Loja"), nullptr);
    EXPECT_EQ(files->holdFolder("C:\\LOJA"), nullptr);
    // Another folder is free.
    fs::create_directories(drive.path() / "Outra");
    EXPECT_NE(otherFiles->holdFolder("C:\\Outra"), nullptr);
    first.reset();
    EXPECT_NE(otherFiles->holdFolder("C:\\Loja"), nullptr);
    // The hold adds nothing to the folder.
    EXPECT_TRUE(fs::is_empty(drive.path() / "Loja"));
}

TEST_F(PosixLinks, AMissingFolderCannotBeHeld) {
    EXPECT_EQ(failureOf([&] { files->holdFolder("C:\\Nenhuma"); }), ErrorNumber::PathNotFound);
}

// In another process: refused while this one holds the folder, and free
// again once a holder ends without letting go (as a crash ends).
TEST_F(PosixLinks, AnotherProcessIsRefusedAndACrashLetsGo) {
    const auto holdInChild = [&](bool thenCrash) {
        const pid_t child = ::fork();
        if (child == 0) {
            auto childFiles = platform::makeFileSystem(drive.path().string());
            auto hold = childFiles->holdFolder("C:\\Loja");
            if (thenCrash && hold != nullptr) ::_exit(7);  // ends holding it
            ::_exit(hold == nullptr ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    };
    {
        const auto held = files->holdFolder("C:\\Loja");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(holdInChild(false), 0) << "the child got the folder while this process held it";
    }
    EXPECT_EQ(holdInChild(true), 7);
    EXPECT_NE(files->holdFolder("C:\\Loja"), nullptr);
}

}  // namespace
