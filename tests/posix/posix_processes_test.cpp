// Starting a real child program through the POSIX backend, and short path
// names on a file system without them.
#include "posix_processes.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/failure.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using platform::Failure;
using platform::posix::PosixProcesses;

// The tests hand syncShell command lines that start this real child program. Its first argument
// says how it ends; a second, when given, names a report file to which it writes the arguments
// that follow. The short path tests start no child and look only at the returned number and the
// caller's buffer. Files go into a TempFolder per test, so no test depends on another's leftovers.
const std::string kChild = EXIT_WITH_PROGRAM;

class TempFolder {
public:
    TempFolder() {
        // The spaces in the name make a path below this folder fall apart unless the command line
        // quotes it. mkdtemp overwrites the six X in place, so path_ is taken from the pattern
        // only afterwards.
        std::string pattern = (fs::temp_directory_path() / "renovex processes XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// The NUL-separated arguments the child wrote.
std::vector<std::string> reportedArguments(const fs::path& report) {
    std::ifstream in(report, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Each argument ends at its NUL, so empty ones are kept: "a\0\0b\0" gives "a", "" and "b",
    // with start moving 0, 2, 3, 5.
    for (std::size_t nul = bytes.find('\0'); nul != std::string::npos; nul = bytes.find('\0', start)) {
        arguments.push_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    // Start equals the size only if the last byte was a NUL. A report that can't be read gives no
    // bytes and passes here as an empty list, so callers must compare the list.
    EXPECT_EQ(start, bytes.size()) << "report not NUL-terminated";
    return arguments;
}

// Without a failure the test is already marked failed, so the InvalidCall returned then can't pass
// for an expected one. Exceptions other than Failure go through to the test.
ErrorNumber failureOf(PosixProcesses& processes, const std::string& commandLine) {
    try {
        processes.syncShell(commandLine, 0);
    } catch (const Failure& failure) {
        return failure.number();
    }
    ADD_FAILURE() << "no failure for " << commandLine;
    return ErrorNumber::InvalidCall;
}

TEST(PosixSyncShell, ResultSaysWhetherTheProgramEndedWithCodeZero) {
    PosixProcesses processes;
    // The result is not the exit code: 0 gives -1, while 1 and 3 both give 0.
    EXPECT_EQ(processes.syncShell(inQuotes(kChild) + " 0", 0), -1);
    EXPECT_EQ(processes.syncShell(inQuotes(kChild) + " 1", 0), 0);
    EXPECT_EQ(processes.syncShell(inQuotes(kChild) + " 3", 0), 0);
    EXPECT_EQ(processes.syncShell(inQuotes(kChild) + " abort", 0), 0);
}

TEST(PosixSyncShell, ArgumentsArriveAsWrittenAndNothingIsInterpreted) {
    TempFolder temp;
    const fs::path report = temp.path() / "report file";
    const fs::path canary = temp.path() / "canary";
    // One argument holding a separator, both forms of command substitution, a pipe, a redirection,
    // a background mark and a glob; it must arrive as a single unchanged string.
    const std::string shellBait = "a b; touch " + canary.string() + " $(touch " + canary.string() + ") `touch " +
                                  canary.string() + "` | cat > " + canary.string() + " & *";
    // The raw string's leading space ends the argument before it. A backslash before a quote
    // yields a plain quote, while those in C:\Loja\x.lpd stay as they are.
    const std::string line = inQuotes(kChild) + " 0 " + inQuotes(report.string()) + " " + inQuotes(shellBait) +
                             R"( "say \"hi\"" C:\Loja\x.lpd plain)";

    ASSERT_EQ(PosixProcesses().syncShell(line, 0), -1);

    // The report is complete once the call returns: the child has ended.
    EXPECT_EQ(reportedArguments(report),
              (std::vector<std::string>{shellBait, R"(say "hi")", R"(C:\Loja\x.lpd)", "plain"}));
    EXPECT_FALSE(fs::exists(canary));
}

TEST(PosixSyncShell, ProgramPathIsMappedLikeTheFileSystemPaths) {
    std::string backslashed = kChild;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(PosixProcesses().syncShell(inQuotes(backslashed) + " 0", 0), -1);

    const fs::path child(kChild);
    // With the child's own folder as the drive root, both "C:\name" and "\name" lead to the
    // program.
    PosixProcesses onDrive(child.parent_path().string());
    const std::string name = child.filename().string();
    EXPECT_EQ(onDrive.syncShell(inQuotes("C:\\" + name) + " 0", 0), -1);
    EXPECT_EQ(onDrive.syncShell("\\" + name + " 0", 0), -1);
}

TEST(PosixSyncShell, ProgramThatCannotBeStartedIsAFailure) {
    TempFolder temp;
    const fs::path notExecutable = temp.path() / "plain.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk.
    // Its content could run; only the execute permission is absent.
    std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";

    PosixProcesses processes;
    EXPECT_EQ(failureOf(processes, inQuotes((temp.path() / "missing").string()) + " 0"), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf(processes, inQuotes(temp.path().string())), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf(processes, inQuotes(notExecutable.string())), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf(processes, ""), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf(processes, "   "), ErrorNumber::FileNotFound);
    // A NUL would silently cut off the rest of the line.
    EXPECT_EQ(failureOf(processes, inQuotes(kChild) + std::string(" 0\0 1", 5)), ErrorNumber::InvalidCall);
}

TEST(PosixShortPathName, AnExistingPathIsItsOwnShortForm) {
    TempFolder temp;
    const std::string folder = (temp.path() / "Minha Loja").string();
    fs::create_directory(folder);
    PosixProcesses processes;

    std::string buffer(300, '\0');
    // On success the number leaves out the terminating NUL, hence the extra character in the
    // comparison below.
    ASSERT_EQ(processes.getShortPathName(folder, buffer), folder.size());
    EXPECT_EQ(buffer.substr(0, folder.size() + 1), folder + '\0');

    // Windows-shaped, below the drive root: given back as it was written.
    PosixProcesses onDrive(temp.path().string());
    const std::string windowsShaped = "C:\\Minha Loja";
    std::string driveBuffer(300, '\0');
    ASSERT_EQ(onDrive.getShortPathName(windowsShaped, driveBuffer), windowsShaped.size());
    EXPECT_EQ(driveBuffer.substr(0, windowsShaped.size() + 1), windowsShaped + '\0');
}

TEST(PosixShortPathName, APathInAnotherCaseIsGivenAsSpelledOnTheDisk) {
    TempFolder temp;
    fs::create_directories(temp.path() / "Minha Loja" / "Lumitape");
    const std::string onDisk = (temp.path() / "Minha Loja" / "Lumitape").string();
    PosixProcesses processes;
    std::string buffer(300, '\0');
    ASSERT_EQ(processes.getShortPathName((temp.path() / "MINHA LOJA" / "lumitape").string(), buffer), onDisk.size());
    EXPECT_EQ(buffer.substr(0, onDisk.size() + 1), onDisk + '\0');

    PosixProcesses onDrive(temp.path().string());
    std::string driveBuffer(300, '\0');
    ASSERT_EQ(onDrive.getShortPathName("C:\\minha loja\\LUMITAPE", driveBuffer), onDisk.size());
    EXPECT_EQ(driveBuffer.substr(0, onDisk.size() + 1), onDisk + '\0');
}

TEST(PosixShortPathName, MissingPathGivesZero) {
    TempFolder temp;
    PosixProcesses processes;
    std::string buffer(300, '\0');
    EXPECT_EQ(processes.getShortPathName((temp.path() / "missing").string(), buffer), 0u);
    EXPECT_EQ(processes.getShortPathName("", buffer), 0u);
    // The explicit length keeps the NUL and the x. Built from the bare literal the string would be
    // empty, and the path would be the existing folder.
    EXPECT_EQ(processes.getShortPathName(temp.path().string() + std::string("\0x", 2), buffer), 0u);
    // All three calls shared this buffer, so none of them wrote to it.
    EXPECT_EQ(buffer, std::string(300, '\0'));
}

TEST(PosixShortPathName, BufferTooSmallGivesTheSizeNeeded) {
    TempFolder temp;
    const std::string path = temp.path().string();
    PosixProcesses processes;

    // For a path of 10 characters, a buffer of 10 gives 11, the size with the NUL, and stays
    // untouched; a buffer of 11 gives 10. A result larger than the buffer therefore means it was
    // too small.
    std::string tooSmall(path.size(), 'x');
    EXPECT_EQ(processes.getShortPathName(path, tooSmall), path.size() + 1);
    EXPECT_EQ(tooSmall, std::string(path.size(), 'x'));

    std::string exact(path.size() + 1, 'x');
    EXPECT_EQ(processes.getShortPathName(path, exact), path.size());
    // The buffer was filled with x, so the final NUL was written by the call.
    EXPECT_EQ(exact, path + '\0');
}

}  // namespace
