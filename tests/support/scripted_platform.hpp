#pragma once
// The scripted platform of the tests: every platform service, recording a
// transcript of what the program shows and does, answering dialogs from a
// script and failing chosen operations on demand. Files are real: they live
// in a temporary folder (made by the constructor, removed by the destructor)
// that stands for drive "C:", so "C:\Loja\DadosCli.lpd" is
// root()/Loja/DadosCli.lpd.
//
// Typical use:
//   testsupport::ScriptedPlatform scripted;
//   scripted.writeFile("C:\\Loja\\DadosCli.lpd", bytes);
//   scripted.answer(platform::Answer::Yes);
//   runTheStep(scripted.platform());
//   EXPECT_EQ(scripted.transcriptOf("box"), (std::vector<std::string>{testsupport::boxLine(box, Answer::Yes)}));
//   EXPECT_TRUE(scripted.allAnswersUsed());
//
// ---------------------------------------------------------------------------
// Transcript: one line per event, "kind: detail". Texts appear as given
// (UTF-8); in box texts a line feed is written as the two characters "\n".
// An operation that raised a Failure (injected or real) still leaves its
// line, followed by " (failed <number>)" -- see failedLine().
//
//   box: <text> | title=<title or (program)> | <buttons> | <icon> | default=<1|2|3> -> <answer>
//        buttons: OK, OKCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel
//        icon:    none, exclamation, information, question, stop
//        answer:  OK, Cancel, Yes, No, Abort, Retry, Ignore;
//                 "(unanswered)" when the script had no answer left.
//        boxLine() writes it.
//   folder: <title> -> <path>          the chooser's scripted result
//   folder: <title> -> cancel
//   folder: <title> -> failure <description>
//   folder: <title> -> (unanswered)
//
//   window: show caption=<c> label=<l> percent=<p> bar=<left,top,width,height>
//   caption: <text>          label: <text>          percent: <text>
//   bar: <width>             (twips; twipsText(): shortest exact decimal, "716.25", "0", "4035")
//   window: close            (explicit close, or the window object destroyed while shown)
//   events                   (Windows::doEvents)
//        The window counts as changed and not yet drawn (changedSinceDrawn)
//        from a new text, or a bar whose width in pixels of 15 twips (as at
//        96 dpi) differs, until events run.
//
//   registry: open <key> access=<HEX> -> <rc>
//   registry: create <key> class=<class> options=<n> access=<HEX> inherit=<yes|no> -> <rc>[ (created)| (opened)]
//   registry: query <key>\<name> capacity=<n> -> <rc>[ type=<t> size=<n>]     (234: " size=<needed>")
//   registry: set <key>\<name> type=<t> size=<n> data="<bytes>" -> <rc>
//   registry: close <key> -> <rc>            registry: close #<handle> -> 6   (unknown handle)
//   registry: delete <key>\<name> -> <rc>
//        <key> is HKLM\..., HKCU\... spelled as the caller spelled it; an
//        empty value name is written "(default)"; HEX is upper-case without
//        prefix ("2003F"); data bytes are shown as Windows-1252 text, bytes
//        below 0x20, 0x7F and '"' and '\' as \xNN (registryDataText()).
//   setting: <application>\<section>\<key> = <value>
//   setting: delete <application>\<section>\<key>        (reading a setting is not transcribed)
//
//   file: open <path> (<record length>)     record file; "(<L>, emptied)" with emptyFirst
//   file: open <path> (bytes)               byte file
//   file: open <path> (reading)             openForReading
//   file: create <path>                     openForOutput
//   file: close <path>                      explicit close() of any open file
//   file: delete <path>
//   file: rename <from> -> <to>
//   file: copy <from> -> <to>
//   file: copy <from> (opened) -> <to>      copyFrom an open file
//   file: close all
//        Paths as the program gave them. Reads, writes, lengths, flushes,
//        listings and attribute queries are not transcribed.
//
//   process: <command line>
//   shell: fCreateShellLink <folder> | <name> | <path> | <args> -> <result>
//   shell: remove <folder> | <name>          (asking whether a link exists is not transcribed)
//   dde: topic <t>     dde: mode <n>     dde: timeout <n>     dde: execute <command>
//   pointer: hourglass|default
//   end program
//   summary: <text>          (Application::showSummary; line feeds as "\n")
//
// ---------------------------------------------------------------------------
// Failure injection: failOn(operation, pathContains, occurrence, persistent,
// failure). operation is the interface method's name:
//   files:     openRecordFile openByteFile openForOutput openForReading fileLength remove
//              rename copy copyFrom list attributes lastWritten closeAll freeSpace inUse
//              holdFolder, and on open files read write length flush close (matched on the file's path);
//              a block of records read or written at once counts as one
//              read or write per record, and fails whole, counting
//              nothing, when any of them would fail (FailureScript::checkMany)
//   windows:   showStatusWindow setCaption setFileLabel setBarFrameText setBar
//              closeWindow doEvents
//   dialogs:   showMessage chooseFolder
//   registry:  openKey createKey queryValue setValue closeKey deleteValue
//   settings:  save readSetting deleteSetting (read and remove, named apart
//              from the file operations)
//   processes: syncShell getShortPathName programRunning
//   shell:     getWinPlatform fNTWithShell fCreateShellLink shellLinkExists
//              removeShellLink setLinkTopic setLinkMode setLinkTimeout linkExecute
//   clock:     today formatShortDate parseDate dateSeparator
//   program:   programFolder title setMousePointer endProgram showSummary
//   accounts:  desktopOperator virtualizationFacts otherVirtualStoreFolders
// pathContains is looked for (ignoring ASCII case) in the operation's
// subjects: the path(s) of a file operation (both names of rename and copy,
// the pattern of list), the text of a window or DDE operation, the box's
// text, the chooser's title, "<key>\<name>" of a registry call,
// "<application>\<section>\<key>" of a setting, the command line, the long
// path, each argument of fCreateShellLink, the date text of parseDate.
// "" matches every call. occurrence counts matching calls from 1; a
// persistent rule fails that call and every later matching one, otherwise
// only that one. An injected failure is raised before the operation does
// anything: nothing half-happens. Registry calls raise the Failure too (as a
// missing library would); their return codes are scripted by the registry
// state and denyRegistryAccess().
// ---------------------------------------------------------------------------
// Clock: today() is setToday()'s date (default 5 March 2001). The short date
// form is one of d/M/yyyy (default), M/d/yyyy, dd/MM/yyyy, dd.MM.yyyy,
// yyyy-MM-dd, dd/MM/yy, d-MMM-yyyy (months jan fev mar abr mai jun jul ago set
// out nov dez), or any other form made of d, dd, M, MM, MMM, yy, yyyy and
// single separator characters. parseDate reads the numbers of the text in
// the form's order of day, month and year, any non-digit acting as a
// separator (under an MMM form a month name is read as the month); a year of
// one or two digits means 2000-2029 for 00-29 and 1930-1999 for 30-99; a text
// that gives no valid date raises Failure(TypeMismatch).
// Defaults: program folder "C:\Pacote", title "Renovex", getWinPlatform 2,
// fNTWithShell 1, fCreateShellLink 1 once the scripted results run out.
// A link whose fCreateShellLink returned non-zero exists from then on.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "failure_script.hpp"
#include "power_cut.hpp"

namespace testsupport {

// The scripted drive's free space unless a test sets another: more than any
// update needs.
constexpr std::int64_t kPlentyOfSpace = std::int64_t{1} << 50;

// A dialog was shown for which the script holds no answer. Deliberately not a
// platform::Failure, so no guarded step of the program can swallow it.
class UnansweredDialog : public std::logic_error {
public:
    explicit UnansweredDialog(std::string dialogText);
    const std::string& dialogText() const noexcept { return dialogText_; }

private:
    std::string dialogText_;
};

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// What the status window looks like now.
struct WindowState {
    bool open = false;
    platform::StatusWindowLayout layout;  // as last shown
    std::string caption;
    std::string label;
    std::string percent;
    platform::TwipsRect bar;
    bool undrawn = false;  // changed since window events last ran
};

// Formatters shared by the scripted platform and the tests' expected lines.
std::string buttonsName(platform::Buttons buttons);
std::string iconName(platform::Icon icon);
std::string answerName(platform::Answer answer);
// Line feeds written as the two characters backslash and n.
std::string escapeLineFeeds(std::string_view text);
// Shortest decimal that reads back as exactly this float ("716.25", "0").
std::string twipsText(float twips);
// The box line up to its answer: "box: <text> | title=... | default=<n>".
std::string boxDescription(const platform::MessageBox& box);
std::string boxLine(const platform::MessageBox& box, platform::Answer answer);
std::string unansweredBoxLine(const platform::MessageBox& box);
std::string windowShowLine(const platform::StatusWindowLayout& layout);
std::string folderLine(std::string_view title, const std::optional<std::string>& chosen);
std::string folderFailureLine(std::string_view title, const platform::Failure& failure);
std::string registryDataText(const std::vector<std::uint8_t>& bytes);
std::string settingLine(std::string_view application, std::string_view section, std::string_view key,
                        std::string_view value);
// The shell-link line up to its result (for a call that failed).
std::string shellLinkCall(std::string_view folder, std::string_view name, std::string_view path,
                          std::string_view arguments);
std::string shellLinkLine(std::string_view folder, std::string_view name, std::string_view path,
                          std::string_view arguments, std::int32_t result);
// line + " (failed <number>)".
std::string failedLine(std::string_view line, platform::ErrorNumber number);
// The text before the first ": " (the whole line when there is none).
std::string_view kindOf(std::string_view line);

class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    platform::Platform& platform();

    // --- files on the temporary drive ---
    std::filesystem::path root() const;
    // Where a Windows-shaped path ("C:\Loja\x", "\x") lies on this machine.
    std::filesystem::path hostPath(const std::string& windowsPath) const;
    void writeFile(const std::string& windowsPath, const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> readFile(const std::string& windowsPath) const;  // throws when missing
    bool exists(const std::string& windowsPath) const;
    void makeFolder(const std::string& windowsPath);  // with its parents
    // Windows paths of the files the program holds open now, in opening order.
    std::vector<std::string> openFiles() const;
    // What freeSpace() answers for any folder that exists (default:
    // kPlentyOfSpace). Nothing checks it against what is written.
    void setFreeSpace(std::int64_t bytes);
    // Another program holds the file open (inUse() answers true while it
    // exists), or lets it go. Names are matched ignoring ASCII case.
    void holdOpenElsewhere(const std::string& windowsPath, bool held = true);
    // The file or folder is read-only, as on a CD (or no longer): its
    // attributes say so; opening it to write, deleting it, and making,
    // renaming or deleting a name in a read-only folder fail with 70. A
    // rename takes the attribute along; a copy is an ordinary file.
    void setReadOnly(const std::string& windowsPath, bool readOnly = true);
    // Every read of records in a block fails (an I/O error), so a
    // conversion goes one record at a time all through.
    void refuseBlockReads();
    // What lastWritten() answers for the file from now on (default: the
    // real file's time). Names are matched ignoring ASCII case.
    void setLastWritten(const std::string& windowsPath, platform::WriteTime time);
    // The occurrence-th copy whose target's path contains pathContains
    // arrives with its first byte changed, as a failing disk may deliver it.
    void alterCopy(std::string pathContains, int occurrence);

    // --- dialog script ---
    void answer(platform::Answer answer);
    void chooseFolder(std::optional<std::string> chosen);
    void chooseFolderFails(platform::Failure failure);
    bool allAnswersUsed() const;  // no box answer and no chooser result left
    // Answers every box once the scripted answers are used up, as an
    // operator who reads each box would.
    void answerWith(std::function<platform::Answer(const platform::MessageBox&)> responder);

    // --- transcript ---
    const std::vector<std::string>& transcript() const;
    std::vector<std::string> transcriptOf(std::string_view kind) const;
    void clearTranscript();

    // --- failure injection (see the header comment) ---
    void failOn(std::string operation, std::string pathContains, int occurrence, bool persistent,
                platform::Failure failure);
    // The program "crashes" at that call (SimulatedCrash), once.
    void crashOn(std::string operation, std::string pathContains, int occurrence);
    // The program crashes at the occurrence-th call that matches any of the
    // patterns, counted together ("the third change of the run"), once.
    void crashOnAny(std::vector<CallPattern> calls, int occurrence);
    // From now on a crash is a power cut: the files below root keep only
    // what was made durable (see PowerCutModel), taking what is there now
    // as durable. A file put there by writeFile (as another program
    // would) has its data durable, a new name not before the folder's sync. The crash leaves the disk untouchable until cutPower()
    // applies the cut, once the program has unwound.
    void modelPowerCuts(UnsyncedData unsynced);
    bool modelsPowerCuts() const;
    void cutPower();
    // After a crash that was a kill, not a power cut: everything stays,
    // what is not durable yet included, and the disk is usable again.
    void surviveCrash();
    // Keeps every call from now on, in order (see callLog()).
    void keepCallLog();
    const std::vector<LoggedCall>& callLog() const;
    // Lifts every failure and crash rule, persistent ones included (the disk
    // has room again); calls() keeps counting from where it was. A responder
    // may call it while its box is shown.
    void clearFailures();
    // How many calls of the operation had a subject containing pathContains.
    std::size_t calls(std::string_view operation, std::string_view pathContains = {}) const;

    // --- status window ---
    const WindowState& window() const;

    // --- registry ---
    void setRegistryValue(platform::RegistryHandle hive, const std::string& path, const std::string& name,
                          std::uint32_t type, std::vector<std::uint8_t> bytes);
    void createRegistryKey(platform::RegistryHandle hive, const std::string& path);
    bool registryKeyExists(platform::RegistryHandle hive, const std::string& path) const;
    std::optional<RegistryValue> registryValue(platform::RegistryHandle hive, const std::string& path,
                                               const std::string& name) const;
    // While denied, openKey and createKey return 5.
    void denyRegistryAccess(bool denied);
    std::size_t openRegistryKeys() const;

    // --- settings ---
    std::optional<std::string> setting(const std::string& application, const std::string& section,
                                       const std::string& key) const;
    void setSetting(const std::string& application, const std::string& section, const std::string& key,
                    std::string value);
    // A setting in one account's own settings: setting() reads those of the
    // account the settings service writes to (the operator's where it is
    // reached, else the running account's).
    std::optional<std::string> settingOf(const std::string& account, const std::string& application,
                                         const std::string& section, const std::string& key) const;

    // --- processes ---
    // Called with the command line of each started program; returns what
    // syncShell returns (-1 = ended with exit code 0). Default: -1.
    void onProcess(std::function<std::int32_t(const std::string&)> handler);
    void setShortPath(std::string longPath, std::string shortPath);
    // A process runs from the program file (default: none runs).
    void setProgramRunning(const std::string& programFile, bool running);

    // --- shell ---
    void setWinPlatform(std::int32_t value);
    void setNtWithShell(std::int32_t value);
    void setShellLinkResults(std::deque<std::int32_t> results);
    // Links are told apart by folder and name, ignoring case.
    void addShellLink(const std::string& folder, const std::string& name);
    bool shellLinkExists(const std::string& folder, const std::string& name) const;
    // In one account's own folders (shellLinkExists: the account the shell
    // service writes to).
    bool shellLinkExistsFor(const std::string& account, const std::string& folder, const std::string& name) const;

    // --- clock ---
    void setToday(platform::CalendarDate today);
    void setShortDateForm(std::string form);  // std::invalid_argument for an unknown form

    // --- application ---
    void setProgramFolder(std::string folder);
    void setTitle(std::string title);
    bool programEnded() const;
    // The line the program last asked to show if it were stopped from outside.
    std::string interruptionNotice() const;
    platform::MousePointer mousePointer() const;
    // The texts given to showSummary, in order.
    std::vector<std::string> summaries() const;

    // --- accounts ---
    // The operator's account (default "LOJA\operador", the running one),
    // and the account this program runs as (default the same).
    void setDesktopOperator(platform::OperatorAccount account);
    void setRunningAccount(std::string account);
    // What the accounts service reports of virtualization for any folder
    // (default: a system that virtualizes nothing, as Linux and XP).
    void setVirtualization(platform::VirtualizationFacts facts);
    void addOtherVirtualStore(std::string account, std::string folder);

    struct State;  // shared with the service objects

private:
    std::shared_ptr<State> state_;
};

}  // namespace testsupport
