// The POSIX file system against a real temporary folder standing for "C:".
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/failure_of.hpp"
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "temporary_drive.hpp"
#include "platform/native.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using platform::Failure;
using Bytes = std::vector<std::uint8_t>;


// Root may write anything, and CI runs the tests as root: there the
// permission checks run in a child that has become the user "nobody" and
// owns the drive's files, as an ordinary user who made them would. The
// child's failures come back through a pipe and are reported here.
constexpr uid_t kNobody = 65534;

// A pipe may take fewer bytes than asked for, so the loop goes on from done until the whole text
// is out. When write fails or takes nothing it stops without a word; the parent notices a report
// cut inside a field, because nextField throws on it.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

// Reads until the end of the pipe, which comes once no process holds its write end any more. The
// caller must therefore close its own copy of that end first, or this would wait for ever. A
// failed read ends the loop too, and what came so far is returned.
std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

// In the child: "ran" and each failure as file, line and message, each
// preceded by its length; or why the checks could not run.
std::string checksAsNobody(const fs::path& drive, const std::function<void()>& checks) {
    std::error_code error;
    // The walk does not yield the drive folder itself, so that one changes hands separately below.
    // An error while walking ends the loop and is looked at after it. This must come before the
    // change of user, since only root may give files away.
    for (auto entry = fs::recursive_directory_iterator(drive, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        // lchown changes a symbolic link itself and not what it leads to, so a link in the drive
        // cannot change the owner of something outside it.
        if (::lchown(entry->path().c_str(), kNobody, kNobody) != 0) return "failed: chown " + entry->path().string();
    }
    if (error || ::lchown(drive.c_str(), kNobody, kNobody) != 0) return "failed: chown " + drive.string();
    // The order matters: groups first, user last, because a process that is no longer root may not
    // change its groups. Setting the real, effective and saved ids together leaves no way back to
    // root.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
        return std::string("failed: could not become the user nobody: ") + std::strerror(errno);
    }
    // As root the permission checks would prove nothing, so the checks do not start unless the
    // change of user has really happened.
    if (::geteuid() != kNobody) return "failed: still root after setresuid";
    // Owning the drive is not enough: each folder above it must let nobody through as well. The
    // prefix "unreachable: " is what asAnOrdinaryUser looks for to skip the test instead of
    // failing it.
    if (::access(drive.c_str(), R_OK | W_OK | X_OK) != 0) {
        return "unreachable: the user nobody cannot reach " + drive.string() + " (" + std::strerror(errno) +
               "): set TMPDIR to a folder every user may enter";
    }
    testing::TestPartResultArray results;
    {
        // While this object lives, failed expectations are gathered in results instead of being
        // reported by the child, whose copy of the test's state the parent never sees. The inner
        // block ends the interception before the results are read.
        testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        checks();
    }
    std::string report = "ran\n";
    // A length in front lets a message hold line breaks and colons without confusing the reader:
    // the text "abc" becomes "3:abc", and an empty text becomes "0:".
    const auto field = [&report](const std::string& text) { report += std::to_string(text.size()) + ":" + text; };
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        // The file name is null when the place of a failure is unknown, and a std::string must not
        // be made from null, so an empty field stands for it.
        field(result.file_name() ? result.file_name() : "");
        field(std::to_string(result.line_number()));
        field(result.message());
    }
    return report;
}

// The next length-prefixed field of a child's report, from `at` on.
std::string nextField(const std::string& report, std::size_t& at) {
    // For the report "3:abc2:41" and at = 0, the colon is at 1 and the length is 3, so "abc" is
    // returned and at moves to 5. The next call starts there, returns "41" and leaves at at 9, the
    // end of the report.
    const std::size_t colon = report.find(':', at);
    if (colon == std::string::npos) throw std::runtime_error("torn report: " + report.substr(at));
    const std::size_t length = std::stoul(report.substr(at, colon - at));
    // Without this check substr would quietly return a shorter text, and a report cut off halfway
    // would pass for a whole one.
    if (colon + 1 + length > report.size()) throw std::runtime_error("torn report: " + report.substr(at));
    at = colon + 1 + length;
    return report.substr(colon + 1, length);
}

// Without root the checks simply run here. As root they run in a forked child, so what they change
// in memory is lost to the caller; just the files on the drive and the reported failures come
// back. The drive's files then stay owned by nobody. An ASSERT or skip in here leaves this
// function, not the test that called it.
void asAnOrdinaryUser(const fs::path& drive, const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        checks();
        return;
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Text still waiting in the output buffers would be copied into the child by fork and could
    // then be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so neither the exit handlers nor the destructors of the
    // copied test run a second time in it.
    if (child == 0) {
        ::close(ends[0]);
        writeAll(ends[1], checksAsNobody(drive, checks));
        ::_exit(0);
    }
    ::close(ends[1]);
    // The report is read before the child is waited for. A pipe holds a limited number of bytes,
    // so with a long report the child would block in write while the parent blocked in waitpid.
    const std::string report = readAll(ends[0]);
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A check that crashes ends the child by a signal, and its report may then be missing or
    // partial, so the exit is judged before the report.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child running as nobody ended abnormally";
    if (report.starts_with("unreachable: ")) GTEST_SKIP() << report;
    ASSERT_TRUE(report.starts_with("ran\n")) << report;
    // Four is the length of "ran\n", where the fields begin. Each round takes three of them, file,
    // line and message, so a report that ends right after those four characters means that no
    // check failed.
    for (std::size_t at = 4; at < report.size();) {
        const std::string file = nextField(report, at);
        const int line = std::stoi(nextField(report, at));
        const std::string message = nextField(report, at);
        // The failure is raised again under the file and line where the child met it, so it reads
        // as if the check had run here.
        ADD_FAILURE_AT(file.c_str(), line) << "(as the user nobody) " << message;
    }
}

class PosixFiles : public ::testing::Test {
protected:
    // The drive is declared before the file system because members are initialised in that order
    // and the second one needs the path of the first. They go in the reverse order, so the folder
    // outlives the file system that works on it.
    TemporaryDrive drive{"posix-files-"};
    std::unique_ptr<platform::FileSystem> files = platform::makeFileSystem(drive.path().string());

    fs::path host(const std::string& relative) const { return drive.path() / relative; }

    // Files are prepared and read back with the standard library, past the file system under test,
    // so an error in it cannot hide itself. Folders on the way are made as needed, and a file
    // already there is replaced.
    void put(const std::string& relative, const Bytes& bytes) const {
        fs::create_directories(host(relative).parent_path());
        std::ofstream out(host(relative), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives the same empty result as an empty one; where the difference matters,
    // the tests ask fs::exists.
    Bytes get(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

using testsupport::failureOf;

// What a folder holds: each name, exactly as spelled on the disk, with its bytes.
using FolderBytes = std::map<std::string, Bytes>;

// The map sorts by name, so the order in which the system lists a folder plays no part in a
// comparison. Names are compared byte for byte, so a changed letter case shows up as a difference.
FolderBytes contentsOf(const fs::path& folder) {
    FolderBytes contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        contents[entry.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

// Returns the text of the Failure that the action raises. If it raises nothing, the test is marked
// as failed and an empty text comes back, so the caller's comparison still runs. Exceptions of
// another type pass through.
template <class Action>
std::string failureDescriptionOf(Action&& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.description();
    }
    ADD_FAILURE() << "no failure raised";
    return {};
}

// Each path is opened for output to create a file, which must then lie at the given place below
// the temporary folder. The drive letter makes no difference: d: leads to the same root as C:, and
// a path without a letter starts there too.
TEST_F(PosixFiles, WindowsPathsLieBelowTheDriveRoot) {
    struct Case {
        std::string windowsPath;
        std::string below;
    };
    const Case cases[] = {
        {"C:\\Loja\\DadosCli.lpd", "Loja/DadosCli.lpd"},
        {"\\DadosCli.lpd", "DadosCli.lpd"},
        {"C:\\DadosLoc.lpd", "DadosLoc.lpd"},
        {"d:\\Loja\\.\\Caixa.lpd", "Loja/Caixa.lpd"},
        {"C:\\Loja\\..\\..\\..\\Fora.lpd", "Fora.lpd"},  // ".." stops at the drive's root
        {"C:\\Loja\\\\Duplo.lpd", "Loja/Duplo.lpd"},
    };
    fs::create_directory(host("Loja"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowsPath);
        files->openForOutput(c.windowsPath)->close();
        EXPECT_TRUE(fs::is_regular_file(host(c.below)));
    }
    // The case with three ".." after Loja uses one to reach the root and has two left over. Had
    // they been followed, the file would lie beside the temporary folder or higher up.
    EXPECT_FALSE(fs::exists(drive.path().parent_path() / "Fora.lpd"));
}

// With no root given, the letter is dropped and the rest is an absolute path of the host:
// C:\tmp\x\Windows.lpd means /tmp/x/Windows.lpd. The second file shows that slashes and
// backslashes may be mixed in one path.
TEST(PosixFilesWithoutDriveRoot, DriveLetterAndBackslashesBecomeAHostPath) {
    TemporaryDrive drive{"posix-files-"};
    const std::unique_ptr<platform::FileSystem> files = platform::makeFileSystem();
    std::string windowsFolder = "C:" + drive.path().string();
    for (char& c : windowsFolder) {
        if (c == '/') c = '\\';
    }
    files->openForOutput(windowsFolder + "\\Windows.lpd")->close();
    files->openForOutput(drive.path().string() + "\\Posix.lpd")->close();
    EXPECT_TRUE(fs::is_regular_file(drive.path() / "Windows.lpd"));
    EXPECT_TRUE(fs::is_regular_file(drive.path() / "Posix.lpd"));
}

TEST_F(PosixFiles, RecordsAreSlotsOfTheRecordLengthAndReadZeroPastTheEnd) {
    {
        auto file = files->openRecordFile("C:\\Novo.lpd", 4);
        EXPECT_EQ(file->recordLength(), 4u);
        EXPECT_EQ(file->length(), 0);
        // Record n starts at byte (n - 1) * 4, so record 3 fills bytes 8 to 11. The file grows
        // from 0 to 12 bytes, and the two records skipped read as zeros.
        file->write(3, Bytes{1, 2, 3, 4});
        EXPECT_EQ(file->length(), 12);
        file->flush();
        file->close();
    }
    EXPECT_EQ(get("Novo.lpd"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));

    put("Meio.lpd", Bytes{9, 8, 7, 6, 5, 4});  // one and a half records of 4
    auto file = files->openRecordFile("C:\\Meio.lpd", 4);
    // The buffer starts as 0xEE so that a zero found in it later was put there by the read and not
    // left from before. Record 2 has just the bytes 5 and 4 on the disk; the other two must be
    // filled in.
    Bytes buffer(4, 0xEE);
    file->read(2, buffer);
    EXPECT_EQ(buffer, (Bytes{5, 4, 0, 0}));
    buffer.assign(4, 0xEE);
    file->read(10, buffer);
    EXPECT_EQ(buffer, (Bytes{0, 0, 0, 0}));
    file->read(1, buffer);
    EXPECT_EQ(buffer, (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(file->length(), 6) << "reading never extends the file";
}

TEST_F(PosixFiles, BlocksOfRecordsAreTheirRecordsSideBySide) {
    put("Meio.lpd", Bytes{9, 8, 7, 6, 5, 4});  // one and a half records of 4
    auto file = files->openRecordFile("C:\\Meio.lpd", 4);
    Bytes three(12, 0xEE);
    // The size of the buffer says how many records are meant: 12 bytes are three records of 4. The
    // file holds six bytes, so the second half of the buffer is zeros.
    file->readRecords(1, three);
    EXPECT_EQ(three, (Bytes{9, 8, 7, 6, 5, 4, 0, 0, 0, 0, 0, 0}));
    // Eight bytes from record 2 on cover bytes 4 to 11: the old half record is overwritten and the
    // file grows from 6 to 12 bytes.
    file->writeRecords(2, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(file->length(), 12);
    file->close();
    EXPECT_EQ(get("Meio.lpd"), (Bytes{9, 8, 7, 6, 1, 2, 3, 4, 5, 6, 7, 8}));

    auto other = files->openRecordFile("C:\\Outro.lpd", 4);
    // Six bytes are one and a half records of 4. A block must hold a whole number of records, at
    // least one, and start at record 1 or later; otherwise the call fails and the file stays
    // empty.
    Bytes partRecord(6);
    EXPECT_EQ(failureOf([&] { other->readRecords(1, partRecord); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(failureOf([&] { other->writeRecords(1, partRecord); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(failureOf([&] { other->writeRecords(1, Bytes{}); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(failureOf([&] { other->writeRecords(0, three); }), ErrorNumber::BadRecordNumber);
    EXPECT_EQ(other->length(), 0);
    other->close();
    EXPECT_EQ(failureOf([&] { other->readRecords(1, three); }), ErrorNumber::BadFileNameOrNumber);
}

TEST_F(PosixFiles, OpeningKeepsOrEmptiesAnExistingFile) {
    put("Dados.lpd", Bytes{1, 2, 3, 4, 5, 6});
    files->openRecordFile("C:\\Dados.lpd", 3)->close();
    EXPECT_EQ(get("Dados.lpd"), (Bytes{1, 2, 3, 4, 5, 6}));
    // The third argument asks for an empty file. Without it, as two lines above, the bytes are
    // kept. openForOutput empties an existing file without being asked.
    files->openRecordFile("C:\\Dados.lpd", 3, true)->close();
    EXPECT_EQ(get("Dados.lpd"), Bytes{});
    put("Saida.txt", Bytes{1, 2});
    files->openForOutput("C:\\Saida.txt")->close();
    EXPECT_EQ(get("Saida.txt"), Bytes{});
}

TEST_F(PosixFiles, BadRecordNumbersAndBufferSizesFail) {
    auto file = files->openRecordFile("C:\\Dados.lpd", 4);
    Bytes buffer(4);
    EXPECT_EQ(failureOf([&] { file->read(0, buffer); }), ErrorNumber::BadRecordNumber);
    EXPECT_EQ(failureOf([&] { file->write(-1, buffer); }), ErrorNumber::BadRecordNumber);
    // The byte offset of this record, (2^63 - 2) * 4, does not fit in 64 bits. The number must be
    // refused before the multiplication can wrap round to a place inside the file.
    EXPECT_EQ(failureOf([&] { file->write(std::numeric_limits<std::int64_t>::max(), buffer); }),
              ErrorNumber::BadRecordNumber);
    Bytes tooShort(3);
    EXPECT_EQ(failureOf([&] { file->read(1, tooShort); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(failureOf([&] { file->write(1, tooShort); }), ErrorNumber::InvalidCall);
    EXPECT_EQ(file->length(), 0) << "failed writes leave nothing behind";
    EXPECT_EQ(failureOf([&] { files->openRecordFile("C:\\Zero.lpd", 0); }), ErrorNumber::InvalidCall);
}

TEST_F(PosixFiles, ByteFilesWriteAtOneBasedPositions) {
    auto file = files->openByteFile("C:\\Bytes.bin");
    // Positions count from 1, so the two bytes land at offsets 2 and 3 and the length becomes 4.
    // The write at position 1 then fills the first byte, and offset 1 keeps the zero of the gap.
    file->write(3, Bytes{0xAB, 0xCD});
    EXPECT_EQ(file->length(), 4);
    file->write(1, Bytes{0x11});
    EXPECT_EQ(failureOf([&] { file->write(0, Bytes{1}); }), ErrorNumber::BadRecordNumber);
    file->close();
    EXPECT_EQ(get("Bytes.bin"), (Bytes{0x11, 0, 0xAB, 0xCD}));
}

// A closed file object may still be held and called, but each operation on it fails with the same
// number, a second close included.
TEST_F(PosixFiles, ClosedFilesFailWithBadFileNumber) {
    auto record = files->openRecordFile("C:\\A.lpd", 2);
    record->close();
    Bytes buffer(2);
    EXPECT_EQ(failureOf([&] { record->read(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { record->write(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { record->length(); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { record->flush(); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { record->close(); }), ErrorNumber::BadFileNameOrNumber);
}

TEST_F(PosixFiles, CloseAllInvalidatesEveryOpenFileButNotLaterOnes) {
    auto record = files->openRecordFile("C:\\A.lpd", 2);
    auto bytes = files->openByteFile("C:\\B.bin");
    auto output = files->openForOutput("C:\\C.txt");
    // A second file system over the same folder keeps its own set of open files, so closeAll on
    // the first must leave this one's file alone.
    auto otherSystem = platform::makeFileSystem(drive.path().string());
    auto elsewhere = otherSystem->openRecordFile("C:\\D.lpd", 2);

    EXPECT_TRUE(record->isOpen());
    EXPECT_TRUE(bytes->isOpen());
    files->closeAll();
    EXPECT_FALSE(record->isOpen());
    EXPECT_FALSE(bytes->isOpen());
    EXPECT_TRUE(elsewhere->isOpen());

    Bytes buffer(2);
    EXPECT_EQ(failureOf([&] { record->read(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { bytes->write(1, buffer); }), ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(failureOf([&] { output->close(); }), ErrorNumber::BadFileNameOrNumber);
    elsewhere->write(1, buffer);  // another file system's files stay open
    // Closing the open files does not end the file system: the same name can be opened again, and
    // the old object for it stays closed.
    auto later = files->openRecordFile("C:\\A.lpd", 2);
    later->write(1, Bytes{7, 7});
    EXPECT_TRUE(later->isOpen());
    later->close();
    EXPECT_FALSE(later->isOpen());
    EXPECT_EQ(get("A.lpd"), (Bytes{7, 7}));
}

// When the last name is missing the failure is FileNotFound; when openRecordFile is given a folder
// that is missing, it is PathNotFound. A rename or copy that fails for want of its source must not
// leave a target behind.
TEST_F(PosixFiles, MissingPathsFailWithFileNotFound) {
    EXPECT_EQ(failureOf([&] { files->fileLength("C:\\Nada.lpd"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->remove("C:\\Nada.lpd"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->attributes("C:\\Nada.lpd"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->rename("C:\\Nada.lpd", "C:\\Outro.lpd"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->copy("C:\\Nada.lpd", "C:\\Outro.lpd"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->openRecordFile("C:\\SemPasta\\Dados.lpd", 4); }), ErrorNumber::PathNotFound);
    EXPECT_FALSE(fs::exists(host("Outro.lpd")));
}

TEST_F(PosixFiles, LengthAndRemove) {
    put("Dados.lpd", Bytes(937, 0x41));
    EXPECT_EQ(files->fileLength("C:\\Dados.lpd"), 937);
    files->remove("C:\\Dados.lpd");
    EXPECT_FALSE(fs::exists(host("Dados.lpd")));
}

// A plain POSIX rename silently replaces its target, so the refusal has to come from the file
// system under test. Both files must keep their bytes after it. The two renames that follow are
// the way to swap a file: the old one moves to .ant, which frees the name for the new one.
TEST_F(PosixFiles, RenameNeverReplacesAnExistingFile) {
    put("DadosCli.x", Bytes{1});
    put("DadosCli.lpd", Bytes{2});
    EXPECT_EQ(failureOf([&] { files->rename("C:\\DadosCli.x", "C:\\DadosCli.lpd"); }), ErrorNumber::FileAlreadyExists);
    EXPECT_EQ(get("DadosCli.x"), Bytes{1});
    EXPECT_EQ(get("DadosCli.lpd"), Bytes{2});

    files->rename("C:\\DadosCli.lpd", "C:\\DadosCli.ant");
    files->rename("C:\\DadosCli.x", "C:\\DadosCli.lpd");
    EXPECT_EQ(get("DadosCli.lpd"), Bytes{1});
    EXPECT_EQ(get("DadosCli.ant"), Bytes{2});
    EXPECT_FALSE(fs::exists(host("DadosCli.x")));
    EXPECT_EQ(failureOf([&] { files->rename("C:\\DadosCli.lpd", "C:\\SemPasta\\DadosCli.lpd"); }),
              ErrorNumber::PathNotFound);
}

TEST_F(PosixFiles, CopyReplacesTheTargetWhole) {
    put("Pacote/Config.ini", Bytes{1, 2, 3});
    put("Loja/Config.ini", Bytes(100, 9));
    // The target is the longer one, 100 bytes against 3, so any of the old bytes left behind the
    // new ones would show.
    files->copy("C:\\Pacote\\Config.ini", "C:\\Loja\\Config.ini");
    EXPECT_EQ(get("Loja/Config.ini"), (Bytes{1, 2, 3}));
    files->copy("C:\\Pacote\\Config.ini", "C:\\Loja\\Novo.ini");
    EXPECT_EQ(get("Loja/Novo.ini"), (Bytes{1, 2, 3}));

    // Neither a missing source nor a folder as the target may touch what is there: Config.ini
    // keeps its three bytes, and the listing below shows no other name than the two expected.
    EXPECT_EQ(failureOf([&] { files->copy("C:\\Pacote\\Nada.ini", "C:\\Loja\\Config.ini"); }),
              ErrorNumber::FileNotFound);
    EXPECT_EQ(failureOf([&] { files->copy("C:\\Pacote\\Config.ini", "C:\\Loja"); }),
              ErrorNumber::PathFileAccessError);
    EXPECT_EQ(get("Loja/Config.ini"), (Bytes{1, 2, 3}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(host("Loja"))) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Config.ini", "Novo.ini"})) << "no temporary file stays behind";
}

// An installation copied from a Windows PC or a FAT disk: names in capitals.
TEST_F(PosixFiles, EveryOperationReachesTheFileWhoseNameDiffersOnlyInCase) {
    using FileSystem = platform::FileSystem;
    struct Case {
        const char* what;
        std::function<void(FileSystem&)> action;
        FolderBytes after;
    };
    // These are the bytes the two files start with in each case, repeated in the expected contents
    // where a file must stay as it was. In the first case records have 2 bytes, so writing record
    // 3 adds bytes 4 and 5 behind the four of clients.
    const Bytes clients{1, 2, 3, 4};
    const Bytes cash{9};
    const std::vector<Case> cases = {
        {"record file kept",
         [](FileSystem& f) { f.openRecordFile("C:\\Loja\\DadosCli.lpd", 2)->write(3, Bytes{7, 7}); },
         {{"DADOSCLI.LPD", {1, 2, 3, 4, 7, 7}}, {"CAIXA.LPD", cash}}},
        {"record file emptied, folder in another case too",
         [](FileSystem& f) { f.openRecordFile("C:\\loja\\dadoscli.lpd", 2, true)->close(); },
         {{"DADOSCLI.LPD", {}}, {"CAIXA.LPD", cash}}},
        {"byte file", [](FileSystem& f) { f.openByteFile("C:\\LOJA\\DadosCli.Lpd")->write(5, Bytes{5}); },
         {{"DADOSCLI.LPD", {1, 2, 3, 4, 5}}, {"CAIXA.LPD", cash}}},
        {"output file", [](FileSystem& f) { f.openForOutput("C:\\Loja\\Caixa.lpd")->close(); },
         {{"DADOSCLI.LPD", clients}, {"CAIXA.LPD", {}}}},
        {"a new file gets the name as written", [](FileSystem& f) { f.openForOutput("C:\\LOJA\\Memos.lpd")->close(); },
         {{"DADOSCLI.LPD", clients}, {"CAIXA.LPD", cash}, {"Memos.lpd", {}}}},
        {"truncate", [](FileSystem& f) { f.truncate("C:\\Loja\\DadosCli.lpd", 2); },
         {{"DADOSCLI.LPD", {1, 2}}, {"CAIXA.LPD", cash}}},
        {"remove", [](FileSystem& f) { f.remove("C:\\Loja\\Caixa.lpd"); }, {{"DADOSCLI.LPD", clients}}},
        {"rename: the backup gets the name as written",
         [](FileSystem& f) { f.rename("C:\\Loja\\DadosCli.lpd", "C:\\Loja\\DadosCli.ant"); },
         {{"DadosCli.ant", clients}, {"CAIXA.LPD", cash}}},
        {"rename to another spelling of its own name",
         [](FileSystem& f) { f.rename("C:\\Loja\\DADOSCLI.LPD", "C:\\Loja\\DadosCli.lpd"); },
         {{"DadosCli.lpd", clients}, {"CAIXA.LPD", cash}}},
        {"copy over a target in another case",
         [](FileSystem& f) { f.copy("C:\\Loja\\DadosCli.lpd", "C:\\Loja\\Caixa.lpd"); },
         {{"DADOSCLI.LPD", clients}, {"CAIXA.LPD", clients}}},
        {"copy to a new name", [](FileSystem& f) { f.copy("C:\\Loja\\caixa.lpd", "C:\\Loja\\Config.ini"); },
         {{"DADOSCLI.LPD", clients}, {"CAIXA.LPD", cash}, {"Config.ini", cash}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each action changes the folder, so every case starts on a drive of its own with the same
        // two files.
        TemporaryDrive fresh{"posix-files-"};
        fs::create_directory(fresh.path() / "Loja");
        std::ofstream(fresh.path() / "Loja" / "DADOSCLI.LPD", std::ios::binary).write("\x01\x02\x03\x04", 4);
        std::ofstream(fresh.path() / "Loja" / "CAIXA.LPD", std::ios::binary).write("\x09", 1);
        const auto onFresh = platform::makeFileSystem(fresh.path().string());
        c.action(*onFresh);
        // Some actions drop their file object without calling close, so the open files are closed
        // here before the folder is read.
        onFresh->closeAll();
        EXPECT_EQ(contentsOf(fresh.path() / "Loja"), c.after);
        // The drive must still hold one entry, Loja: a path that says LOJA or loja has to use that
        // folder and not make another beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(fresh.path()), fs::directory_iterator()), 1)
            << "a second folder was made";
    }
}

TEST_F(PosixFiles, QueriesFindNamesWithoutCaseAccentedLettersIncluded) {
    // The lengths 375, 3 and 5 differ, so each answer tells which file was found.
    put("Loja/DADOSCLI.LPD", Bytes(375, 0));
    put("Lúmitape/ÁGUA.LPD", Bytes(3, 0));
    // The escape ends at G, which is no hexadecimal digit, so the name starts with the single byte
    // C9. Asked for in UTF-8 and small letters, it must still be found.
    put("Lúmitape/\xC9GUA.LPD", Bytes(5, 0));  // "ÉGUA.LPD" written in Latin-1
    EXPECT_EQ(files->fileLength("C:\\Loja\\DadosCli.lpd"), 375);
    EXPECT_EQ(files->fileLength("C:\\LÚMITAPE\\água.lpd"), 3);
    EXPECT_EQ(files->fileLength("C:\\lúmitape\\égua.lpd"), 5);
    EXPECT_EQ(files->attributes("C:\\loja\\dadoscli.lpd"), platform::kAttrArchive);
    EXPECT_EQ(files->attributes("C:\\LOJA"), platform::kAttrDirectory);
    EXPECT_EQ(files->list("C:\\LOJA\\DadosCli.lpd", false), (std::vector<std::string>{"DADOSCLI.LPD"}));
    // Names come back with the bytes they have on the disk, the Latin-1 one unconverted. In UTF-8
    // the first name starts with C3, which sorts before C9.
    EXPECT_EQ(files->list("C:\\lúmitape\\*.lpd", false), (std::vector<std::string>{"ÁGUA.LPD", "\xC9GUA.LPD"}));
    EXPECT_NO_THROW(files->syncFolder("C:\\LOJA"));
    EXPECT_EQ(failureOf([&] { files->fileLength("C:\\Loja\\DadosDep.lpd"); }), ErrorNumber::FileNotFound);
}

// Asking the system for DadosCli.lpd alone would find nothing, so the target must be searched
// without regard to case. This differs from renaming a file to another spelling of its own name,
// which is allowed.
TEST_F(PosixFiles, RenameRefusesATargetThatExistsInAnotherCase) {
    put("Loja/DadosCli.x", Bytes{1});
    put("Loja/DADOSCLI.LPD", Bytes{2});
    EXPECT_EQ(failureOf([&] { files->rename("C:\\Loja\\DadosCli.x", "C:\\Loja\\DadosCli.lpd"); }),
              ErrorNumber::FileAlreadyExists);
    EXPECT_EQ(contentsOf(host("Loja")), (FolderBytes{{"DadosCli.x", {1}}, {"DADOSCLI.LPD", {2}}}));
}

TEST_F(PosixFiles, ANameHeldTwiceInDifferentCaseIsAnErrorNamingBoth) {
    put("Loja/DadosCli.lpd", Bytes{1});
    put("Loja/DADOSCLI.LPD", Bytes{2});
    put("Loja/Caixa.lpd", Bytes{3});
    const FolderBytes before = contentsOf(host("Loja"));
    // The two names stand in byte order, capitals before small letters, whatever order the folder
    // gives them in. The path in the message is the host's and not the one starting with C:.
    const std::string expected = "Arquivo já existe: a pasta " + host("Loja").string() +
                                 " tem os arquivos DADOSCLI.LPD e DadosCli.lpd, nomes que só diferem em maiúsculas "
                                 "e minúsculas. Deixe na pasta apenas um deles.";
    // This spelling matches neither file exactly, so there is no reason to prefer one of them.
    const std::string name = "C:\\Loja\\dadoscli.lpd";
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"openRecordFile", [&] { files->openRecordFile(name, 1); }},
        {"openByteFile", [&] { files->openByteFile(name); }},
        {"openForOutput", [&] { files->openForOutput(name); }},
        {"fileLength", [&] { files->fileLength(name); }},
        {"attributes", [&] { files->attributes(name); }},
        {"list", [&] { files->list(name, false); }},
        {"remove", [&] { files->remove(name); }},
        {"rename from", [&] { files->rename(name, "C:\\Loja\\DadosCli.ant"); }},
        {"rename to", [&] { files->rename("C:\\Loja\\Caixa.lpd", name); }},
        {"copy from", [&] { files->copy(name, "C:\\Loja\\Novo.lpd"); }},
        {"copy to", [&] { files->copy("C:\\Loja\\Caixa.lpd", name); }},
        {"truncate", [&] { files->truncate(name, 0); }},
    };
    // Each operation runs twice, once for the number and once for the text. That works because a
    // refused operation changes nothing, which the comparison with before confirms at the end.
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        EXPECT_EQ(failureOf(operation), ErrorNumber::FileAlreadyExists);
        EXPECT_EQ(failureDescriptionOf(operation), expected);
    }
    files->closeAll();
    EXPECT_EQ(contentsOf(host("Loja")), before) << "nothing was changed";
    // Patterns list both; the folder's other files are reached as always.
    EXPECT_EQ(files->list("C:\\Loja\\dados*.lpd", false), (std::vector<std::string>{"DADOSCLI.LPD", "DadosCli.lpd"}));
    // Caixa.lpd was the source of a refused rename and a refused copy, and must still be there
    // with its one byte.
    EXPECT_EQ(files->fileLength("C:\\Loja\\Caixa.lpd"), 1);
}

TEST_F(PosixFiles, ListingMatchesLikeWindows) {
    for (const char* name : {"DadosCli.lpd", "dadosdep.LPD", "Memos", "a.b.c", ".oculto.lpd", "Água.lpd"}) {
        put(std::string("Loja/") + name, Bytes{0});
    }
    fs::create_directories(host("Loja/Sub"));
    fs::create_directories(host("Loja/.git"));
    // A link that leads nowhere matches *.lpd by name but is expected in none of the lists.
    fs::create_symlink(host("Loja/Nenhum"), host("Loja/quebrado.lpd"));

    using Names = std::vector<std::string>;
    // With folders set, folders are listed beside the files and not instead of them. Names
    // starting with a dot are left out, *.* also finds Memos, which has no dot, and a missing
    // folder gives an empty list, not a failure. The expected order is that of the bytes, so Memos
    // stands before a.b.c and Água comes last.
    struct Case {
        std::string pattern;
        bool folders;
        Names expected;
    };
    const Case cases[] = {
        {"C:\\Loja\\*.lpd", false, {"DadosCli.lpd", "dadosdep.LPD", "Água.lpd"}},
        {"C:\\Loja\\*.*", false, {"DadosCli.lpd", "Memos", "a.b.c", "dadosdep.LPD", "Água.lpd"}},
        {"C:\\Loja\\*", true, {"DadosCli.lpd", "Memos", "Sub", "a.b.c", "dadosdep.LPD", "Água.lpd"}},
        {"C:\\Loja\\DADOS???.lpd", false, {"DadosCli.lpd", "dadosdep.LPD"}},
        {"C:\\Loja\\dadoscli.lpd", false, {"DadosCli.lpd"}},
        {"C:\\Loja\\memos.*", false, {"Memos"}},
        {"C:\\Loja\\água.*", false, {"Água.lpd"}},
        {"C:\\Loja\\Sub", false, {}},
        {"C:\\Loja\\Sub", true, {"Sub"}},
        {"C:\\Loja\\*.ant", false, {}},
        {"C:\\SemPasta\\*.*", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(files->list(c.pattern, c.folders), c.expected);
    }
}

// A folder answers the same with and without a backslash at the end, and a leading dot makes a
// file hidden. The read-only check runs as an ordinary user because root may write the file
// whatever its permissions say.
TEST_F(PosixFiles, AttributesOfFilesFoldersAndHiddenNames) {
    put("Loja/Dados.lpd", Bytes{0});
    put("Loja/.oculto", Bytes{0});
    EXPECT_EQ(files->attributes("C:\\Loja"), platform::kAttrDirectory);
    EXPECT_EQ(files->attributes("C:\\Loja\\"), platform::kAttrDirectory);
    EXPECT_EQ(files->attributes("C:\\Loja\\Dados.lpd"), platform::kAttrArchive);
    EXPECT_EQ(files->attributes("C:\\Loja\\.oculto"), platform::kAttrArchive | platform::kAttrHidden);
    fs::permissions(host("Loja/Dados.lpd"), fs::perms::owner_write, fs::perm_options::remove);
    asAnOrdinaryUser(drive.path(), [&] {
        EXPECT_EQ(files->attributes("C:\\Loja\\Dados.lpd"), platform::kAttrArchive | platform::kAttrReadOnly);
    });
}

// A package on a CD: a file no one may write, in a folder no one may
// write, is read all the same; a missing one is never made by a read.
TEST_F(PosixFiles, OpeningToReadCreatesNothingAndReadsAFileThatCannotBeWritten) {
    // Here the folder Pacote does not exist yet either, and the answer is still FileNotFound, not
    // the PathNotFound that openRecordFile gives.
    EXPECT_EQ(failureOf([&] { files->openForReading("C:\\Pacote\\Nada.ex_"); }), ErrorNumber::FileNotFound);
    put("Pacote/Lumitape.ex_", Bytes{1, 2, 3});
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(host("Pacote/Lumitape.ex_"), readOnly);
    // The execute bits let a user enter the folder; without them the file inside could not be
    // opened at all.
    fs::permissions(host("Pacote"), readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    asAnOrdinaryUser(drive.path(), [&] {
        auto file = files->openForReading("C:\\Pacote\\LUMITAPE.EX_");
        Bytes read(5, 0);
        // From position 2 a file of three bytes has two left, and the return value says so. The
        // rest of the buffer holds the zeros it was made with.
        EXPECT_EQ(file->read(2, read), 2u);
        EXPECT_EQ(read, (Bytes{2, 3, 0, 0, 0}));
        EXPECT_EQ(file->length(), 3);
        EXPECT_EQ(file->attributes(), platform::kAttrArchive | platform::kAttrReadOnly);
        file->close();
        EXPECT_EQ(failureOf([&] { file->read(1, read); }), ErrorNumber::BadFileNameOrNumber);
        EXPECT_EQ(failureOf([&] { files->openForReading("C:\\Pacote\\Nada.ex_"); }), ErrorNumber::FileNotFound);
    });
    // Removing files from a folder needs write permission on the folder, so it is given back
    // before the test ends.
    fs::permissions(host("Pacote"), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(host("Pacote/Nada.ex_")));
    const auto left = contentsOf(host("Pacote"));
    EXPECT_EQ(left.size(), 1u);
}

// Copies from a read-only package are ordinary files of the folder: the
// source's permissions with the owner's write.
TEST_F(PosixFiles, ACopyOfAReadOnlySourceCanBeWritten) {
    put("Pacote/Config.ini", Bytes{1, 2});
    fs::create_directories(host("Loja"));
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(host("Pacote/Config.ini"), readOnly);
    files->copy("C:\\Pacote\\Config.ini", "C:\\Loja\\Config.ini");
    // The source has r--r--r--, so the copy made by name must have exactly rw-r--r--. For copyFrom
    // just the owner's write is checked.
    EXPECT_EQ(fs::status(host("Loja/Config.ini")).permissions(), readOnly | fs::perms::owner_write);
    auto opened = files->openForReading("C:\\Pacote\\Config.ini");
    files->copyFrom(*opened, "C:\\Loja\\Copia.ini");
    opened->close();
    EXPECT_NE(fs::status(host("Loja/Copia.ini")).permissions() & fs::perms::owner_write, fs::perms::none);
    asAnOrdinaryUser(drive.path(), [&] {
        for (const char* copy : {"C:\\Loja\\Config.ini", "C:\\Loja\\Copia.ini"}) {
            SCOPED_TRACE(copy);
            EXPECT_EQ(files->attributes(copy), platform::kAttrArchive);
            // Writing position 3 of a file of two bytes appends one, which proves that the copy
            // really can be written and does not merely look so. The source must stay at two
            // bytes.
            files->openByteFile(copy)->write(3, Bytes{3});
        }
    });
    EXPECT_EQ(get("Loja/Config.ini"), (Bytes{1, 2, 3}));
    EXPECT_EQ(get("Loja/Copia.ini"), (Bytes{1, 2, 3}));
    EXPECT_EQ(get("Pacote/Config.ini"), (Bytes{1, 2}));
}

// A hard link is another name of the same file, which may lie outside the
// folder: both names say so, by name and once open, until one goes.
TEST_F(PosixFiles, AFileWithAnotherNameSaysSo) {
    put("Loja/Dados.lpd", Bytes{1});
    EXPECT_EQ(files->attributes("C:\\Loja\\Dados.lpd"), platform::kAttrArchive);
    std::error_code refused;
    // Some file systems have no hard links; the error code lets the test be skipped there instead
    // of ending in an exception.
    fs::create_hard_link(host("Loja/Dados.lpd"), host("Fora.lpd"), refused);
    if (refused) GTEST_SKIP() << "no hard link can be made here: " << refused.message();
    for (const char* name : {"C:\\Loja\\Dados.lpd", "C:\\Fora.lpd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->attributes(name), platform::kAttrArchive | platform::kAttrOtherNames);
        EXPECT_EQ(files->openForReading(name)->attributes(), platform::kAttrArchive | platform::kAttrOtherNames);
    }
    // A folder commonly has a link count above one because of its own "." entry, so the count
    // alone must not mark it as having other names.
    EXPECT_EQ(files->attributes("C:\\Loja"), platform::kAttrDirectory);
    fs::remove(host("Fora.lpd"));
    EXPECT_EQ(files->attributes("C:\\Loja\\Dados.lpd"), platform::kAttrArchive);
}

// The bytes of the file opened, whatever the name holds by the time of the
// copy: a link put in its place between the look and the copy is not read.
TEST_F(PosixFiles, CopyFromAnOpenFileCopiesWhatWasOpened) {
    put("Store/DadosCli.lpd", Bytes{1, 2, 3});
    put("Fora/alheio.lpd", Bytes{9, 9});
    fs::create_directories(host("Loja"));
    auto opened = files->openForReading("C:\\Store\\DadosCli.lpd");
    // On POSIX a removed file stays readable through a descriptor that is already open. The name
    // now leads to other bytes, so a copy that opened it again would give 9, 9.
    fs::remove(host("Store/DadosCli.lpd"));
    fs::create_symlink(host("Fora/alheio.lpd"), host("Store/DadosCli.lpd"));
    files->copyFrom(*opened, "C:\\Loja\\DadosCli.virtual-novo");
    EXPECT_EQ(get("Loja/DadosCli.virtual-novo"), (Bytes{1, 2, 3}));
    // Onto a link's name: the link goes, what it led to keeps its bytes.
    fs::create_symlink(host("Fora/alheio.lpd"), host("Loja/DadosCli.lpd"));
    // The same open file is copied a second time and must again give its three bytes, so a copy
    // may not depend on where the one before it stopped reading.
    files->copyFrom(*opened, "C:\\Loja\\DadosCli.lpd");
    EXPECT_FALSE(fs::is_symlink(host("Loja/DadosCli.lpd")));
    EXPECT_EQ(get("Loja/DadosCli.lpd"), (Bytes{1, 2, 3}));
    EXPECT_EQ(get("Fora/alheio.lpd"), (Bytes{9, 9}));
    EXPECT_EQ(failureOf([&] { files->copyFrom(*opened, "C:\\SemPasta\\DadosCli.lpd"); }), ErrorNumber::PathNotFound);
    opened->close();
    EXPECT_EQ(failureOf([&] { files->copyFrom(*opened, "C:\\Loja\\Outro.lpd"); }), ErrorNumber::BadFileNameOrNumber);
    // The two names are the copies made above; the refused ones, for the missing folder and for
    // the closed source, left nothing in Loja.
    EXPECT_EQ(contentsOf(host("Loja")).size(), 2u) << "no temporary file stays behind";
}

TEST_F(PosixFiles, SystemErrorsBecomeTheirFailures) {
    fs::create_directories(host("Pasta"));
    EXPECT_EQ(failureOf([&] { files->openRecordFile("C:\\Pasta", 4); }), ErrorNumber::PathFileAccessError);
    EXPECT_EQ(failureOf([&] { files->openRecordFile("", 4); }), ErrorNumber::BadFileNameOrNumber);
    put("Arquivo.lpd", Bytes{0});
    // A file used as a folder on the way counts as a missing path and not as a missing file.
    EXPECT_EQ(failureOf([&] { files->openRecordFile("C:\\Arquivo.lpd\\Dentro.lpd", 4); }), ErrorNumber::PathNotFound);
    fs::create_directories(host("locked"));
    put("locked/Dados.lpd", Bytes{1});
    fs::permissions(host("locked/Dados.lpd"), fs::perms::owner_write, fs::perm_options::remove);
    asAnOrdinaryUser(drive.path(), [&] {
        EXPECT_EQ(failureOf([&] { files->openRecordFile("C:\\locked\\Dados.lpd", 1); }), ErrorNumber::PermissionDenied);
        // The folder can still be written here, so the system itself would allow another file to
        // be renamed over this one. The copy must respect the target's own permission all the same
        // and leave its byte alone.
        EXPECT_EQ(failureOf([&] { files->copy("C:\\Arquivo.lpd", "C:\\locked\\Dados.lpd"); }),
                  ErrorNumber::PermissionDenied);
        EXPECT_EQ(get("locked/Dados.lpd"), Bytes{1});
        // From here on the folder is what cannot be written. Removing or creating a name depends
        // on the folder's permission, not on the file's, so both must fail.
        fs::permissions(host("locked"), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(failureOf([&] { files->remove("C:\\locked\\Dados.lpd"); }), ErrorNumber::PermissionDenied);
        EXPECT_EQ(failureOf([&] { files->openForOutput("C:\\locked\\Novo.txt"); }), ErrorNumber::PermissionDenied);
    });
}

}  // namespace
