// The POSIX answers to the checks before an update: the free space of a
// folder's drive, and whether another process holds a file open (a real
// child process holding it, as the store's program would).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "temporary_drive.hpp"
#include "platform/native.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using platform::Failure;


// A child process (sleep) holding a file open on its standard input, or
// running a program file; ended and waited for when the object goes.
class HoldingProcess {
public:
    HoldingProcess(const std::string& program, const std::string& openFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, openFile.c_str(), O_RDONLY, 0);
        std::string argument = "600";
        char* argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
        // posix_spawn returns once the child runs the program: its descriptors are open by then.
        const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) throw std::system_error(error, std::generic_category(), "posix_spawn " + program);
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    ~HoldingProcess() { end(); }

    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

class DriveChecks : public ::testing::Test {
protected:
    TemporaryDrive drive{"drive-checks-"};
    std::unique_ptr<platform::FileSystem> files = platform::makeFileSystem(drive.path().string());

    fs::path put(const std::string& name) const {
        std::ofstream(drive.path() / name) << "dados";
        return drive.path() / name;
    }
};

// What an ordinary user may still write on the drive, read beside the call.
std::int64_t availableOn(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) throw std::runtime_error("statvfs failed");
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

TEST_F(DriveChecks, FreeSpaceIsWhatAnOrdinaryUserMayStillWrite) {
    fs::create_directory(drive.path() / "Loja");
    // Other programs write on the same drive meanwhile: the answer lies
    // between the readings just before and after, give or take what they
    // write in that moment; the root reserve (a few per cent of the drive)
    // or the drive's size would lie far outside.
    constexpr std::int64_t kMeanwhile = std::int64_t{64} << 20;
    const std::int64_t before = availableOn(drive.path());
    const std::int64_t free = files->freeSpace("C:\\Loja");
    const std::int64_t after = availableOn(drive.path());
    EXPECT_GT(free, 0);
    EXPECT_GE(free, std::min(before, after) - kMeanwhile);
    EXPECT_LE(free, std::max(before, after) + kMeanwhile);
    // Names are found without regard to case, as every path of the core.
    EXPECT_GT(files->freeSpace("C:\\LOJA"), 0);
}

TEST_F(DriveChecks, FreeSpaceOfAMissingFolderFailsWithPathNotFound) {
    try {
        files->freeSpace("C:\\Nenhuma\\Pasta");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ErrorNumber::PathNotFound);
    }
}

TEST_F(DriveChecks, AFileHeldOpenByAnotherProcessIsInUseUntilItIsClosed) {
    put("DadosCli.lpd");
    put("DadosDep.lpd");
    HoldingProcess holder("/bin/sleep", (drive.path() / "DadosCli.lpd").string());

    EXPECT_TRUE(files->inUse("C:\\DadosCli.lpd"));
    EXPECT_TRUE(files->inUse("C:\\DADOSCLI.LPD"));
    EXPECT_FALSE(files->inUse("C:\\DadosDep.lpd"));

    holder.end();
    EXPECT_FALSE(files->inUse("C:\\DadosCli.lpd"));
}

TEST_F(DriveChecks, ThisProgramsOwnOpenFilesAndMissingFilesAreNotInUse) {
    put("DadosCli.lpd");
    auto own = files->openByteFile("C:\\DadosCli.lpd");
    EXPECT_FALSE(files->inUse("C:\\DadosCli.lpd"));
    EXPECT_FALSE(files->inUse("C:\\Memos.lpd"));
}

TEST_F(DriveChecks, ARunningProgramFileIsInUse) {
    const fs::path program = drive.path() / "Lumitape.exe";
    fs::copy_file("/bin/sleep", program);
    const fs::path input = put("entrada");
    HoldingProcess running(program.string(), input.string());
    EXPECT_TRUE(files->inUse("C:\\Lumitape.exe"));
    running.end();
    EXPECT_FALSE(files->inUse("C:\\Lumitape.exe"));
}

}  // namespace
