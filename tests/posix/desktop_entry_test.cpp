// Autostart entries: Desktop Entry quoting, and the files the shell writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop_entry.hpp"
#include "platform/failure.hpp"
#include "temporary_folder.hpp"
#include "xdg_shell.hpp"

namespace {

using platform::posix::desktopEntryText;
using platform::posix::execValue;
using platform::posix::XdgShell;
using posix_test::readWholeFile;
using posix_test::ScopedEnvironment;
using posix_test::TemporaryFolder;

// For /a\b, quoting gives two backslashes and the string escapes make them four, which the C++
// literal spells as eight. A percent sign is doubled but does not call for quotes. The line end is
// written as \n with a single backslash, because only the second stage touches it. An empty
// argument needs its pair of quotes, or it would vanish from the line.
TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        std::vector<std::string> arguments;
        // The text as it stands in the entry, after both stages of escaping.
        std::string exec;
    };
    // Quoting first (", `, $ and \ escaped inside quotes), then the string
    // escapes, under which each backslash is doubled again.
    const std::vector<Case> cases = {
        {{"/opt/lumitape/Lumitape.exe"}, "/opt/lumitape/Lumitape.exe"},
        {{"/Arquivos de Programas/Lúmitape/Lumitape.exe"}, "\"/Arquivos de Programas/Lúmitape/Lumitape.exe\""},
        {{"/a/$HOME/x"}, "\"/a/\\\\$HOME/x\""},
        {{"/a/\"q\"/x"}, "\"/a/\\\\\"q\\\\\"/x\""},
        {{"/a\\b"}, "\"/a\\\\\\\\b\""},
        {{"/a/`cmd`"}, "\"/a/\\\\`cmd\\\\`\""},
        {{"/a/100%/x"}, "/a/100%%/x"},
        {{"/a/b;c"}, "\"/a/b;c\""},
        {{"/a/new\nline"}, "\"/a/new\\nline\""},
        {{"/p", "", "x y"}, "/p \"\" \"x y\""},
    };
    // The first argument labels a failure, so no case may have an empty argument list.
    for (const Case& c : cases) EXPECT_EQ(execValue(c.arguments), c.exec) << c.arguments.front();
}

TEST(DesktopEntry, WholeEntry) {
    const auto text = desktopEntryText({"Lumitape", "/srv/loja/Lumitape.exe", {}, "/srv/loja"});
    // The result is dereferenced next, so an empty one has to stop the test here.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "[Desktop Entry]\nType=Application\nName=Lumitape\nExec=/srv/loja/Lumitape.exe\nPath=/srv/loja\n"
              "Terminal=true\n");
    // The byte FF never occurs in UTF-8, so the whole entry is refused instead of being written
    // with a bad byte. The letter j ends the hex escape; a hex digit there would be taken into it.
    EXPECT_FALSE(desktopEntryText({"Lumitape", "/srv/lo\xFFja/Lumitape.exe", {}, "/srv"}));
    // C3 opens a two-byte UTF-8 sequence that never gets its second byte. The name is checked as
    // well as the program path.
    EXPECT_FALSE(desktopEntryText({"Lum\xC3", "/srv/Lumitape.exe", {}, "/srv"}));
}

// The member order matters: home comes first because both variables are built from its path, and
// both are set before the shell is constructed. Destruction runs the other way, so the folder goes
// last.
class XdgShellTest : public testing::Test {
protected:
    TemporaryFolder home;
    // Only the path is set and no folder is made, so the shell has to create what it needs.
    // UnwritableFolderMakesNoLink relies on this when it puts a file at the same path.
    ScopedEnvironment config{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnvironment data{"XDG_DATA_HOME", home / "data"};
    XdgShell shell;
};

TEST_F(XdgShellTest, StartupFolderLinkIsAnAutostartEntry) {
    // Only this bit is checked; the other bits of the result are left open.
    EXPECT_NE(shell.getWinPlatform() & 2, 0);
    // A result other than 0 means the link was made. The drive letter is dropped and the
    // backslashes turned round, and Path is the program's own folder. The blanks call for quotes
    // in Exec but not in Path.
    ASSERT_NE(shell.fCreateShellLink("Iniciar", "Lumitape", "C:\\Arquivos de Programas\\Lúmitape\\Lumitape.exe", ""),
              0);
    EXPECT_EQ(readWholeFile(home / "config/autostart/Lumitape.desktop"),
              "[Desktop Entry]\nType=Application\nName=Lumitape\n"
              "Exec=\"/Arquivos de Programas/Lúmitape/Lumitape.exe\"\n"
              "Path=/Arquivos de Programas/Lúmitape\nTerminal=true\n");
}

TEST_F(XdgShellTest, ArgumentsFollowTheProgram) {
    // The arguments arrive as one string, and the quotes must survive in Exec so that "a b" stays
    // a single argument.
    ASSERT_NE(shell.fCreateShellLink("Iniciar", "Lumitape", "/srv/Lumitape.exe", "/x \"a b\""), 0);
    // A missing file becomes empty text here, so the search below fails with a message instead of
    // reading an empty optional.
    const std::string text = readWholeFile(home / "config/autostart/Lumitape.desktop").value_or("");
    EXPECT_NE(text.find("\nExec=/srv/Lumitape.exe /x \"a b\"\n"), std::string::npos) << text;
}

TEST_F(XdgShellTest, OtherFoldersAreMenuFolders) {
    // A folder other than the startup one becomes a subfolder of applications under the data
    // folder, not under the config folder.
    ASSERT_NE(shell.fCreateShellLink("Lumitape", "Lumitape", "/srv/Lumitape.exe", ""), 0);
    EXPECT_TRUE(readWholeFile(home / "data/applications/Lumitape/Lumitape.desktop"));
}

TEST_F(XdgShellTest, NamesThatAreNoPlainFileNamesMakeNoLink) {
    // Each name is tried both as link name and as folder name, because either one becomes part of
    // a path. The backslash is refused just like the slash.
    for (const std::string name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
        EXPECT_EQ(shell.fCreateShellLink("Iniciar", name, "/srv/Lumitape.exe", ""), 0) << name;
        EXPECT_EQ(shell.fCreateShellLink(name, "Lumitape", "/srv/Lumitape.exe", ""), 0) << name;
    }
    EXPECT_FALSE(readWholeFile(home / "config/Lumitape.desktop"));
    // A folder named ".." would have led here, since data/applications/../Lumitape.desktop is this
    // path.
    EXPECT_FALSE(readWholeFile(home / "data/Lumitape.desktop"));
}

TEST_F(XdgShellTest, UnwritableFolderMakesNoLink) {
    // With a file at this path no autostart folder can be made below it. The caller gets 0, not an
    // exception.
    posix_test::writeWholeFile(home / "config", "a file, not a folder");
    EXPECT_EQ(shell.fCreateShellLink("Iniciar", "Lumitape", "/srv/Lumitape.exe", ""), 0);
}

TEST_F(XdgShellTest, ALinkIsToldAndRemovedByTheNamesThatMadeIt) {
    EXPECT_FALSE(shell.shellLinkExists("Iniciar", "Lumitape"));
    shell.removeShellLink("Iniciar", "Lumitape");  // nothing to remove
    ASSERT_NE(shell.fCreateShellLink("Iniciar", "Lumitape", "/srv/Lumitape.exe", ""), 0);
    ASSERT_NE(shell.fCreateShellLink("Lumitape", "Lumitape", "/srv/Lumitape.exe", ""), 0);
    // The startup folder is recognised without regard to case: the link was made under "Iniciar".
    EXPECT_TRUE(shell.shellLinkExists("iniciar", "Lumitape"));
    EXPECT_TRUE(shell.shellLinkExists("Lumitape", "Lumitape"));

    shell.removeShellLink("Iniciar", "Lumitape");
    EXPECT_FALSE(shell.shellLinkExists("Iniciar", "Lumitape"));
    EXPECT_FALSE(readWholeFile(home / "config/autostart/Lumitape.desktop"));
    // The menu folder's link of the same name stays.
    EXPECT_TRUE(readWholeFile(home / "data/applications/Lumitape/Lumitape.desktop"));
    // Names that can make no link count as having none; asking about them does not throw.
    for (const std::string name : {"", "..", "a/b"}) {
        EXPECT_FALSE(shell.shellLinkExists("Iniciar", name)) << name;
        EXPECT_FALSE(shell.shellLinkExists(name, "Lumitape")) << name;
    }
}

TEST_F(XdgShellTest, ALinkThatCannotBeRemovedIsAFailure) {
    ASSERT_NE(shell.fCreateShellLink("Iniciar", "Lumitape", "/srv/Lumitape.exe", ""), 0);
    // A folder in the entry's place cannot be unlinked.
    std::filesystem::remove(home / "config/autostart/Lumitape.desktop");
    // The inner folder keeps this one from being empty, so a removal that also takes empty
    // directories fails too.
    std::filesystem::create_directories(home / "config/autostart/Lumitape.desktop/inside");
    // Whatever stands at the entry's path counts as the link, even a folder.
    EXPECT_TRUE(shell.shellLinkExists("Iniciar", "Lumitape"));
    EXPECT_THROW(shell.removeShellLink("Iniciar", "Lumitape"), platform::Failure);
}

TEST_F(XdgShellTest, ProgramManagerIsNotThere) {
    // The setters already fail, so a caller learns that there is no Program Manager before it
    // reaches linkExecute.
    EXPECT_THROW(shell.setLinkTopic("PROGMAN|PROGMAN"), platform::Failure);
    EXPECT_THROW(shell.setLinkMode(2), platform::Failure);
    EXPECT_THROW(shell.setLinkTimeout(100), platform::Failure);
    EXPECT_THROW(shell.linkExecute("[CreateGroup(Iniciar)]"), platform::Failure);
}

}  // namespace
