// Starting a program and waiting for it; short names of long paths.
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <filesystem>

#include "platform/failure.hpp"
#include "temp_folder.hpp"
#include "unique_handles.hpp"
#include "win32_processes.hpp"

namespace {

using platform::win32::narrow;
using platform::win32::widen;
using win32_tests::TempFolder;

// The child program, copied to a folder whose name has spaces and accents.
class ProcessesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy's path contains a space and accented letters, so each command line built from
        // it also exercises quoting and the conversion between narrow and wide text.
        child_ = folder_.makeFolder(L"Pasta com espaços\\Ação") / L"exit_with.exe";
        ASSERT_TRUE(CopyFileW(win32_tests::hostPath(EXIT_WITH_PROGRAM).c_str(), child_.c_str(), FALSE));
    }

    // The quotes keep the path one argument; without them the first space, after "Pasta", could
    // end the program's name.
    std::string quotedChild() const { return "\"" + narrow(child_.wstring()) + "\""; }

    TempFolder folder_;
    std::filesystem::path child_;
    platform::win32::Win32Processes processes_;
};

// The result is a flag and not the exit code itself: code 0 gives -1, while 1, 3 and 255 give 0
// alike.
TEST_F(ProcessesTest, ResultTellsWhetherTheProgramEndedWithExitCodeZero) {
    const struct {
        const char* code;
        std::int32_t result;
    } cases[] = {{"0", -1}, {"1", 0}, {"3", 0}, {"255", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(processes_.syncShell(quotedChild() + " " + c.code, 0), c.result) << "exit code " << c.code;
    }
}

TEST_F(ProcessesTest, ReturnsOnlyAfterTheProgramHasEnded) {
    // The child writes its report before it ends; the file is complete on return.
    const auto report = folder_.path() / L"relatorio.txt";
    // The child's arguments are the exit code, the report's path and two words, which it writes
    // with a null after each. The expected text takes 2 + 1 + 4 + 1 = 8 bytes, and the length is
    // spelled out because a plain C string would stop at the first null. A return before the
    // child's end could find the report absent or half written.
    ASSERT_EQ(processes_.syncShell(quotedChild() + " 0 \"" + narrow(report.wstring()) + "\" um dois", 0), -1);
    EXPECT_EQ(win32_tests::readAll(report), std::string("um\0dois\0", 8));
}

TEST_F(ProcessesTest, ProgramThatCannotStartRaisesFileNotFound) {
    // Three lines that name no program: a quoted path to a file that does not exist, with
    // arguments after it, an empty line and one of blanks. They must raise the same error number.
    for (const std::string& line :
         {std::string("\"") + folder_.text() + "\\nao_existe.exe\" a b", std::string(), std::string("   ")}) {
        try {
            processes_.syncShell(line, 0);
            ADD_FAILURE() << "started: " << line;
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.number(), platform::ErrorNumber::FileNotFound) << line;
        }
    }
}

// Splits at the first dot and checks the 8.3 limits; with no dot, the whole component is the base
// and the extension is empty. "Arquivos de Programas" fails with 21 characters and its spaces,
// while a name such as "ARQUIV~1" passes with exactly 8.
bool isShortComponent(const std::wstring& component) {
    const auto dot = component.find(L'.');
    const std::wstring base = component.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? L"" : component.substr(dot + 1);
    return !base.empty() && base.size() <= 8 && extension.size() <= 3 && component.find(L' ') == std::wstring::npos;
}

TEST_F(ProcessesTest, ShortNameOfAFolderWithSpacesAndAccents) {
    const auto longFolder = folder_.makeFolder(L"Arquivos de Programas\\Lúmitape");
    const std::string longPath = narrow(longFolder.wstring());
    std::string buffer(300, '\0');
    const std::uint32_t length = processes_.getShortPathName(longPath, buffer);
    // These stop the test on failure, because the next line indexes the buffer with the length.
    // Zero would mean that no name was found, and 300 or more that the buffer was too small.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 300u);
    EXPECT_EQ(buffer[length], '\0');
    const std::string shortPath = buffer.substr(0, length);

    // Its last two components are 8.3 names without spaces...
    const std::filesystem::path shortForm(widen(shortPath));
    EXPECT_TRUE(isShortComponent(shortForm.filename().wstring())) << shortPath;
    EXPECT_TRUE(isShortComponent(shortForm.parent_path().filename().wstring())) << shortPath;
    // ...that name the same folder.
    wchar_t expanded[MAX_PATH] = {};
    // Expanding the short form must give back the path it came from. The paths are compared as
    // text, so this holds only while the temporary folder's own path is in its long form.
    ASSERT_GT(GetLongPathNameW(widen(shortPath).c_str(), expanded, MAX_PATH), 0u);
    EXPECT_EQ(std::filesystem::path(expanded), longFolder);
}

// The result has two meanings: on success the length without the terminator, for a short buffer
// the size needed with it. If the name takes 20 characters, a buffer of 20 gives 21 and stays as
// it was, and one of 21 gives 20 and is filled to its last byte.
TEST_F(ProcessesTest, ShortNameBufferContract) {
    const std::string path = narrow(folder_.makeFolder(L"Curto").wstring());
    std::string large(300, '\0');
    const std::uint32_t length = processes_.getShortPathName(path, large);
    ASSERT_GT(length, 0u);

    std::string tooSmall(length, '#');
    EXPECT_EQ(processes_.getShortPathName(path, tooSmall), length + 1) << "the size needed, terminator included";
    EXPECT_EQ(tooSmall, std::string(length, '#')) << "left untouched";

    std::string exact(length + 1, '#');
    EXPECT_EQ(processes_.getShortPathName(path, exact), length);
    EXPECT_EQ(exact, large.substr(0, length + 1));

    std::string missing(300, '\0');
    EXPECT_EQ(processes_.getShortPathName(folder_.text() + "\\Nada", missing), 0u);
}

// The store's program stands in as a copy of a child that waits until it
// is ended, named Lumitape.exe in two folders: only the copy that runs
// counts, found by its file, not by its name.
TEST_F(ProcessesTest, ARunningProgramIsFoundByItsFileNotByItsName) {
    const auto running = folder_.makeFolder(L"Arquivos de Programas\\Lúmitape") / L"Lumitape.exe";
    const auto other = folder_.makeFolder(L"Outra cópia") / L"Lumitape.exe";
    const auto held = folder_.makeFile(L"DadosCli.lpd", "dados");
    for (const auto& copy : {running, other}) {
        ASSERT_TRUE(CopyFileW(win32_tests::hostPath(HOLD_OPEN_PROGRAM).c_str(), copy.c_str(), FALSE));
    }
    EXPECT_FALSE(processes_.programRunning(narrow(running.wstring())));

    // Kept in a string that can be changed, since CreateProcessW may write into the command line
    // it is given.
    std::wstring line = L"\"" + running.wstring() + L"\" \"" + held.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &started));
    const platform::win32::UniqueHandle process(started.hProcess);
    const platform::win32::UniqueHandle thread(started.hThread);
    bool found = false;
    // The new process may not be visible to the search at once, so it is asked for up to 100
    // times, 50 ms apart, about five seconds in all.
    for (int tries = 0; tries < 100 && !found; ++tries) {
        found = processes_.programRunning(narrow(running.wstring()));
        if (!found) Sleep(50);
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(processes_.programRunning(narrow(other.wstring()))) << "another file of the same name";
    // Through another spelling of the same file.
    std::wstring upper = running.wstring();
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    EXPECT_TRUE(processes_.programRunning(narrow(upper)));

    TerminateProcess(process.get(), 0);
    // TerminateProcess only starts the ending; without this wait, the next check could still find
    // the process.
    WaitForSingleObject(process.get(), 10000);
    EXPECT_FALSE(processes_.programRunning(narrow(running.wstring())));
    EXPECT_FALSE(processes_.programRunning(narrow((folder_.path() / L"nao_existe.exe").wstring())));
}

}  // namespace
