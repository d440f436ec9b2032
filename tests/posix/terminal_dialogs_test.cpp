// Message boxes and the folder chooser: answers from a pipe (one line per
// box) and key presses on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console.hpp"
#include "input_ended.hpp"
#include "input_source.hpp"
#include "message_box_view.hpp"
#include "platform/failure.hpp"
#include "temporary_folder.hpp"
#include "terminal_dialogs.hpp"
#include "text_layout.hpp"
#include "test_pipe.hpp"

namespace {

using posixtest::Pipe;


using namespace platform;
using namespace platform::posix;

// Drives TerminalDialogs from both kinds of input and checks the answer returned and the text put
// on the screen. The piped tests write the answers beforehand, run the box in the same thread and
// then drain the screen pipe. The key tests replace the waiting step of InputSource with a Typist,
// which types the next chunk on a pseudo-terminal at the moment the box waits for it, so no test
// depends on timing. They also compare the terminal's settings before and after a box. The boxes
// below are shared by both groups and differ in buttons, default and title.
const MessageBox kErrorBox{"Arquivo não encontrado", "Erro", Buttons::AbortRetryIgnore, Icon::Exclamation,
                           DefaultButton::Second};
const MessageBox kWarning{"Este programa de atualização deve ser rodado uma ÚNICA VEZ.\nCaso ocorra alguma falha",
                          "Atualização do Lumitape", Buttons::OkCancel, Icon::Exclamation, DefaultButton::First};
const MessageBox kQuestion{"Deseja que o Lúmitape inicie sempre que o seu computador for ligado ?", "Lumitape",
                           Buttons::YesNo, Icon::Question, DefaultButton::First};
const MessageBox kFinal{"Atualização terminada.\n\nVocê agora possui a versão 1.2.1 do Lumitape.", std::nullopt,
                        Buttons::Ok, Icon::Information, DefaultButton::First};
const MessageBox kLaterVersion{"A versão do Lúmitape instalada...", "Atenção", Buttons::YesNoCancel,
                               Icon::Exclamation, DefaultButton::First};

// The order of the members matters: input and console take descriptors from the pipes, and dialogs
// is built on input and console, so each must exist before the next. The false given to Console
// selects plain output, which the tests check by finding no escape character on the screen.
struct PipedDialogs {
    Pipe answers;
    Pipe screen;
    InputSource input{answers.readEnd()};
    Console console{screen.writeEnd(), false};
    TerminalDialogs dialogs{input, console, "Renovex"};
};

TEST(PipedDialogs, EachBoxReadsOneAnswerLine) {
    struct Case {
        const char* what;
        MessageBox box;
        std::string lines;
        Answer answer;
    };
    // In the skipping case the box offers only Sim and Não, so "x", "ok" and "c" press nothing and
    // the fourth line, "n", answers it. A default that points past the last button, such as Third
    // in a box with only OK, falls back to a button that exists.
    const std::vector<Case> cases = {
        {"empty line: the default", kErrorBox, "\n", Answer::Retry},
        {"letter", kErrorBox, "i\n", Answer::Ignore},
        {"capital letter", kErrorBox, "A\n", Answer::Abort},
        {"whole caption", kErrorBox, "Ignorar\n", Answer::Ignore},
        {"blanks and carriage return", kWarning, "  c \r\n", Answer::Cancel},
        {"lines that press nothing are skipped", kQuestion, "x\nok\nc\nn\n", Answer::No},
        {"Não by its caption", kQuestion, "não\n", Answer::No},
        {"default of a third button", {"t", "t", Buttons::YesNoCancel, Icon::None, DefaultButton::Third}, "\n",
         Answer::Cancel},
        {"default beyond the buttons", {"t", "t", Buttons::Ok, Icon::None, DefaultButton::Third}, "\n", Answer::Ok},
        {"last line without line end", kLaterVersion, "s", Answer::Yes},
    };
    for (const Case& c : cases) {
        PipedDialogs piped;
        piped.answers.write(c.lines);
        // Closing the writing end lets the case without a line end finish: the box gets "s"
        // followed by the end of the input and must still take it as an answer. It also keeps a
        // wrongly refused answer from leaving the box waiting forever.
        piped.answers.closeWrite();
        EXPECT_EQ(piped.dialogs.showMessage(c.box), c.answer) << c.what;
    }
}

TEST(PipedDialogs, EndOfInputEndsTheProgramNotTheStep) {
    PipedDialogs piped;
    // The line "x" presses no button, so the box has to read on and meets the end of the input
    // instead of falling back to its default.
    piped.answers.write("x\n");
    piped.answers.closeWrite();
    try {
        piped.dialogs.showMessage(kErrorBox);
        FAIL() << "a box answered from nothing";
    } catch (const Failure&) {
        FAIL() << "a guarded step could take the end of the input for a failure";
    } catch (const InputEnded&) {
    }
    EXPECT_THROW(piped.dialogs.chooseFolder("Selecione"), InputEnded);
}

TEST(PipedDialogs, BoxShowsTitleTextIconAndButtons) {
    PipedDialogs piped;
    // One empty line for each of the two boxes, taken in order.
    piped.answers.write("\n\n");
    piped.dialogs.showMessage(kErrorBox);
    piped.dialogs.showMessage(kFinal);
    // Draining closes the pipe's writing end, which the console uses, so it must come after the
    // last box.
    const std::string screen = piped.screen.drain();
    // The empty line is echoed as the caption of the button it pressed, so the prompt line ends in
    // "Repetir" although nothing was typed.
    for (const char* shown : {"+- Erro ", "(!)  Arquivo não encontrado", "[ Anular ]   [[ Repetir ]]   [ Ignorar ]",
                              "Resposta (A = Anular, R = Repetir, I = Ignorar; linha vazia = Repetir): Repetir\n",
                              // No title of its own: the program's.
                              "+- Renovex ", "| (i)  Atualização terminada.  ", "|      Você agora possui",
                              "[[ OK ]]"}) {
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
    }
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);
}

TEST(PipedDialogs, LongTextIsWrappedInsideTheFrame) {
    PipedDialogs piped;
    piped.answers.write("\n");
    std::string text;
    // Thirty times eight characters make 240, far more than one line of at most 79 columns can
    // hold.
    for (int i = 0; i < 30; ++i) text += "palavra ";
    text += "\x1b[2Jfim";
    piped.dialogs.showMessage({text, "Erro", Buttons::Ok, Icon::Stop, DefaultButton::First});
    const std::string screen = piped.screen.drain();
    std::size_t frameWidth = 0;
    // Walks the screen line by line from the first corner of the frame and stops at the first line
    // that starts with neither a corner nor a side, which is where the box ends.
    for (std::size_t start = screen.find('+'), end; (end = screen.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = screen.substr(start, end - start);
        if (line.empty() || (line[0] != '+' && line[0] != '|')) break;
        // The first line sets the width the others must match. Widths are counted in display
        // columns, not in bytes, since accented letters take several bytes.
        if (frameWidth == 0) frameWidth = displayWidth(line);
        EXPECT_EQ(displayWidth(line), frameWidth) << line;
        EXPECT_LE(frameWidth, 79u);
    }
    EXPECT_NE(screen.find("(X)"), std::string::npos);
    // A control sequence in a text shows as text, it does not clear the screen.
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);
    EXPECT_NE(screen.find("?[2Jfim"), std::string::npos);
}

TEST(PipedDialogs, FolderChooserReadsAPathLine) {
    PipedDialogs piped;
    // The first line is a path whose trailing slash must go; the second is empty and means the
    // choice was cancelled, which gives nullopt and not an empty path.
    piped.answers.write("/srv/loja/Lumitape/\n\n");
    EXPECT_EQ(piped.dialogs.chooseFolder("Selecione a pasta"), "/srv/loja/Lumitape");
    EXPECT_EQ(piped.dialogs.chooseFolder("Selecione a pasta"), std::nullopt);
    EXPECT_NE(piped.screen.drain().find("Selecione a pasta"), std::string::npos);
}

TEST(PipedDialogs, FolderChooserSaysWhatToTypeAndWhenTheClientFileIsMissing) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool missingLine;
    };
    // Either the client file, in any case of letters, or Renovex.log keeps the warning away.
    // DadosCli.ant alone does not: it appears in a quiet case next to Renovex.log and in a warned
    // one without it.
    const std::vector<Case> cases = {
        {"the client file", {"DadosCli.lpd", "Caixa.lpd"}, false},
        {"the client file in capitals", {"DADOSCLI.LPD"}, false},
        {"the record of an update cut short", {"Renovex.log", "DadosCli.ant"}, false},
        {"other files only", {"Caixa.lpd", "DadosCli.ant"}, true},
        {"nothing", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posix_test::TemporaryFolder folder;
        for (const std::string& name : c.files) posix_test::writeWholeFile(folder / name, "x");
        PipedDialogs piped;
        piped.answers.write(folder.path() + "\n");
        EXPECT_EQ(piped.dialogs.chooseFolder("Selecione a pasta :"), folder.path());
        const std::string screen = piped.screen.drain();
        EXPECT_NE(screen.find("[Procurar pasta] Selecione a pasta :\n"
                              "A pasta deve conter o arquivo DadosCli.lpd. Linha vazia: desiste da escolha "
                              "(o Renovex pergunta de novo). Ctrl-D: encerra o Renovex.\n"
                              "Caminho da pasta (linha vazia = cancelar): " +
                              folder.path() + "\n"),
                  std::string::npos)
            << screen;
        const std::string missing = "A pasta " + folder.path() + " não contém o arquivo DadosCli.lpd.\n";
        // Comparing two truth values checks both directions: the line must be there when expected
        // and absent otherwise.
        EXPECT_EQ(screen.find(missing) != std::string::npos, c.missingLine) << screen;
    }
    // The way back's chooser names itself.
    {
        PipedDialogs piped;
        // A second set of dialogs on the same input and console, differing only in the program
        // name, shows that the help text takes the name from the constructor.
        TerminalDialogs wayBack{piped.input, piped.console, "Desfaz"};
        piped.answers.write("/srv\n");
        wayBack.chooseFolder("Selecione a pasta :");
        EXPECT_NE(piped.screen.drain().find("(o Desfaz pergunta de novo). Ctrl-D: encerra o Desfaz.\n"),
                  std::string::npos);
    }
    // A folder that does not exist is for the updater to refuse.
    PipedDialogs piped;
    piped.answers.write("/não/existe\n");
    // The path comes back as typed, and no warning about a missing client file is shown for a
    // folder that is not there.
    EXPECT_EQ(piped.dialogs.chooseFolder("Selecione a pasta :"), "/não/existe");
    EXPECT_EQ(piped.screen.drain().find("não contém"), std::string::npos);
}

TEST(PipedDialogs, FolderChooserGivesAFolderTypedInAnotherCaseAsSpelledOnTheDisk) {
    posix_test::TemporaryFolder parent;
    std::filesystem::create_directories(parent / "Loja Exemplo/Lúmitape");
    posix_test::writeWholeFile(parent / "Loja Exemplo/Lúmitape/DADOSCLI.LPD", "x");
    PipedDialogs piped;
    // The typed name differs from the disk also in the accented letter, Ú against ú, so matching
    // that folds only ASCII letters would not find the folder. The capitals in DADOSCLI.LPD must
    // not bring up the warning either.
    piped.answers.write(parent.path() + "/LOJA EXEMPLO/lÚmitape\n");
    EXPECT_EQ(piped.dialogs.chooseFolder("Selecione a pasta :"), parent / "Loja Exemplo/Lúmitape");
    EXPECT_EQ(piped.screen.drain().find("não contém"), std::string::npos);
}

TEST(PipedDialogs, PathsInBoxesShowWithSlashes) {
    PipedDialogs piped;
    piped.answers.write("\n");
    // Has a backslash in the text and one in the title, since both must be shown with slashes.
    piped.dialogs.showMessage({"Criando o arquivo: /srv/loja/inst\\RegMemos.lpd\n\nArquivo já existe",
                               "Erro em C:\\Loja", Buttons::AbortRetryIgnore, Icon::Exclamation,
                               DefaultButton::Second});
    const std::string screen = piped.screen.drain();
    EXPECT_NE(screen.find("+- Erro em C:/Loja "), std::string::npos) << screen;
    EXPECT_NE(screen.find("(!)  Criando o arquivo: /srv/loja/inst/RegMemos.lpd "), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\\'), std::string::npos) << screen;
}

TEST(TypedFolder, IsMadeAFolderPath) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string typed;
        std::string folder;
    };
    // Only "~" alone or before a slash means the home folder; "~op/loja" is an ordinary relative
    // name and is put under the current folder. Blank or empty quoted input stays empty instead of
    // becoming the current folder, so it can still mean that nothing was chosen.
    const std::vector<Case> cases = {
        {"/srv/loja", "/srv/loja"},
        {"  /srv/loja  ", "/srv/loja"},
        {"/srv/loja///", "/srv/loja"},
        {"/", "/"},
        {"'/srv/a loja'", "/srv/a loja"},
        {"\"/srv/a loja\"", "/srv/a loja"},
        {"~", "/home/op"},
        {"~/loja", "/home/op/loja"},
        {"~op/loja", cwd + "/~op/loja"},
        {"loja/Lumitape", cwd + "/loja/Lumitape"},
        {"/não/existe", "/não/existe"},
        {"", ""},
        {"   ", ""},
        {"''", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(folderFromTypedPath(c.typed, "/home/op"), c.folder) << c.typed;
}

// ---- key presses on a terminal ----

class PseudoTerminal {
public:
    PseudoTerminal() {
        // What is written to the controller arrives at the terminal as typed keys. The null
        // arguments leave the terminal with the system's default settings.
        if (openpty(&controller_, &terminal_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    }
    ~PseudoTerminal() {
        ::close(controller_);
        ::close(terminal_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    int controller() const { return controller_; }
    int terminal() const { return terminal_; }

private:
    int controller_ = -1;
    int terminal_ = -1;
};

// The operator at the keyboard, without a clock: each chunk of keys is typed
// when the box waits for a key with no time limit (so after it has put the
// terminal in raw mode), and a wait with a time limit sees the keys already
// typed or none: the operator pauses between chunks longer than any gap.
class Typist {
public:
    // Only a reference to the pseudo-terminal is kept, so it must outlive the typist.
    Typist(const PseudoTerminal& pty, std::vector<std::string> chunks) : pty_(pty), chunks_(std::move(chunks)) {}

    // The returned function captures this object, so the typist must outlive the InputSource that
    // uses it; the tests declare it first. It returns true when keys can be read and false when
    // none will come within the wait.
    InputWait wait() {
        return [this](int fd, int timeoutMs) {
            pollfd waiting{fd, POLLIN, 0};
            // Keys left from an earlier chunk are served first, so a new chunk is typed only when
            // the terminal has nothing to read.
            if (poll(&waiting, 1, 0) > 0) return true;
            // A negative limit means waiting without end. With the chunks "\x1b" and "n", a timed
            // wait after the first finds nothing, so Esc stands alone, and "n" is typed only at
            // the next wait without a limit.
            if (timeoutMs >= 0) return false;  // the pause between chunks
            if (next_ == chunks_.size()) {
                askedForMore_ = true;
                return false;  // nothing more will be typed
            }
            const std::string& chunk = chunks_[next_++];
            termios now{};
            // Once false it stays false, so a single chunk typed while the terminal was still in
            // line mode is remembered until the test asks.
            rawWhenTyping_ = rawWhenTyping_ && tcgetattr(pty_.terminal(), &now) == 0 && (now.c_lflag & ICANON) == 0;
            if (::write(pty_.controller(), chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
                return false;
            }
            // The terminal passes the keys on asynchronously: the whole chunk
            // is there before the box reads, so it is seen as typed at once.
            int arrived = 0;
            // FIONREAD gives the number of bytes ready to read, and the loop runs until the whole
            // chunk is counted. It relies on the box having left line mode, because a terminal in
            // line mode holds keys back until the line ends.
            while (ioctl(fd, FIONREAD, &arrived) == 0 && arrived < static_cast<int>(chunk.size())) {
                poll(&waiting, 1, -1);
                // poll returns at once when only part of the chunk is there, so the processor is
                // given up to let the rest arrive.
                sched_yield();
            }
            return true;
        };
    }
    // The box read past the last chunk.
    bool askedForMore() const { return askedForMore_; }
    bool allTyped() const { return next_ == chunks_.size(); }
    bool rawWhenTyping() const { return rawWhenTyping_; }

private:
    const PseudoTerminal& pty_;
    std::vector<std::string> chunks_;
    std::size_t next_ = 0;
    bool askedForMore_ = false;
    bool rawWhenTyping_ = true;
};

TEST(KeyDialogs, KeysPressButtonsAndWrongKeysAreIgnored) {
    struct Case {
        const char* what;
        MessageBox box;
        std::vector<std::string> keys;
        Answer answer;
    };
    // The arrow case sends two escape sequences and "o" as one chunk: had the first byte been
    // taken as Esc, the answer would be Cancel and not Ok. In "xç9 s" the letter ç is two bytes,
    // and neither may press anything before "s" does.
    const std::vector<Case> cases = {
        {"Enter: the default", kErrorBox, {"\r"}, Answer::Retry},
        {"letter", kErrorBox, {"a"}, Answer::Abort},
        {"upper-case letter", kErrorBox, {"I"}, Answer::Ignore},
        {"Esc: Cancelar", kWarning, {"\x1b"}, Answer::Cancel},
        {"Esc in an OK-only box", kFinal, {"\x1b"}, Answer::Ok},
        {"Esc without Cancelar is ignored", kQuestion, {"\x1b", "n"}, Answer::No},
        {"arrow keys are no Esc", kWarning, {"\x1b[A\x1bOB" "o"}, Answer::Ok},
        {"other letters and accents ignored", kQuestion, {"xç9 s"}, Answer::Yes},
        {"Enter as a line feed", kQuestion, {"\n"}, Answer::Yes},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty;
        termios before{};
        ASSERT_EQ(tcgetattr(pty.terminal(), &before), 0);
        Pipe screen;
        Typist typist(pty, c.keys);
        InputSource input(pty.terminal(), typist.wait());
        Console console(screen.writeEnd(), true);
        TerminalDialogs dialogs(input, console, "Renovex");
        EXPECT_EQ(dialogs.showMessage(c.box), c.answer) << c.what;
        // The box must have waited for each chunk and must not have waited again after the
        // deciding key.
        EXPECT_TRUE(typist.allTyped() && !typist.askedForMore()) << c.what;
        EXPECT_TRUE(typist.rawWhenTyping()) << c.what;
        termios after{};
        ASSERT_EQ(tcgetattr(pty.terminal(), &after), 0);
        // Compared with the settings read before the box, since raw mode changes these flags and
        // the box has to undo that on return.
        EXPECT_EQ(after.c_lflag, before.c_lflag) << c.what << ": terminal left in raw mode";
        EXPECT_EQ(after.c_iflag, before.c_iflag) << c.what;
    }
}

TEST(KeyDialogs, CtrlCEndsTheProgramAndRestoresTheTerminal) {
    for (const std::string& key : {std::string("\x03"), std::string("\x04")}) {
        PseudoTerminal pty;
        termios before{};
        ASSERT_EQ(tcgetattr(pty.terminal(), &before), 0);
        Pipe screen;
        // The "x" ahead of the control key presses no button, so the key must still work after
        // ignored input in the same chunk.
        Typist typist(pty, {"x" + key});
        InputSource input(pty.terminal(), typist.wait());
        Console console(screen.writeEnd(), true);
        TerminalDialogs dialogs(input, console, "Renovex");
        // The box is left by an exception here, so the settings compared below show that the
        // terminal is restored on that way out too.
        EXPECT_THROW(dialogs.showMessage(kErrorBox), InputEnded);
        EXPECT_FALSE(typist.askedForMore()) << "the box read on after the key";
        termios after{};
        ASSERT_EQ(tcgetattr(pty.terminal(), &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
    }
}

TEST(KeyDialogs, ButtonLettersAreUnderlinedAndTheDefaultIsBold) {
    PseudoTerminal pty;
    Pipe screen;
    Typist typist(pty, {"\r"});
    InputSource input(pty.terminal(), typist.wait());
    Console console(screen.writeEnd(), true);
    TerminalDialogs dialogs(input, console, "Renovex");
    EXPECT_EQ(dialogs.showMessage(kQuestion), Answer::Yes);
    const std::string shown = screen.drain();
    // Codes 1 and 22 switch bold on and off around the whole default button, 4 and 24 the
    // underline around its letter alone. Ending the underline with 24 and not with a full reset
    // keeps the rest of the caption bold.
    EXPECT_NE(shown.find("\x1b[1m[[ \x1b[4mS\x1b[24mim ]]\x1b[22m"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[ \x1b[4mN\x1b[24mão ]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Enter: Sim | ou a letra sublinhada - Resposta: Sim\n"), std::string::npos) << shown;
}

}  // namespace
