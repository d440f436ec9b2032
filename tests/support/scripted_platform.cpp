/*
 * Scripts and inspects the platform that tests hand to the program. The constructor makes a
 * private folder, builds the services on one shared State and bundles them; platform() hands out
 * that bundle. Setup calls write what the services are to find into State or its failure script,
 * and queries read back what the program left there. File helpers go straight to the host disk
 * through hostPath(), so test setup does not pass through the scripted file service. After a
 * simulated crash, cutPower() or surviveCrash() has to run before the disk is used again.
 */
#include "scripted_platform.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/native.hpp"
#include "scripted_state.hpp"

namespace testsupport {

// The base class is initialised before the member, so the message is built from dialogText before
// the text is moved away.
UnansweredDialog::UnansweredDialog(std::string dialogText)
    : std::logic_error("dialog without a scripted answer: " + dialogText), dialogText_(std::move(dialogText)) {}

// A path built from char8_t text is read as UTF-8 on every host, while one built from plain char
// uses the host's narrow encoding, which on Windows would garble accented names. Bytes are copied
// as they are, with no validation here.
std::filesystem::path pathFromUtf8(std::string_view text) {
    std::u8string utf8;
    utf8.reserve(text.size());
    for (char c : text) utf8.push_back(static_cast<char8_t>(c));
    return std::filesystem::path(utf8);
}

// The reverse of pathFromUtf8. The loop is needed because u8string() yields a std::u8string in
// C++20, which does not convert to std::string.
std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    std::string text;
    text.reserve(utf8.size());
    for (char8_t c : utf8) text.push_back(static_cast<char>(c));
    return text;
}

// Maps by text alone, without looking at the disk. "C:\Loja\..\..\x.txt" loses "C:", pushes Loja,
// pops it, ignores the second ".." and ends as root/x.txt, so dots in a path cannot climb out of
// root. The drive letter is dropped whatever it is: "D:\x" and "C:\x" are the same host file.
// Letter case is kept as given.
std::filesystem::path hostPathBelow(const std::filesystem::path& root, const std::string& windowsPath) {
    std::string rest = windowsPath;
    // The cast matters for UTF-8 text: isalpha is undefined for a negative char.
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) != 0 && rest[1] == ':') {
        rest.erase(0, 2);
    }
    // Components as on a drive: "." dropped, ".." stopping at its root.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= the round at start == size still runs and yields an empty part, which is dropped;
    // the next start is size + 1 and ends the loop. An empty path or a trailing separator
    // therefore adds nothing, and "" gives root itself.
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::filesystem::path host = root;
    for (const std::string& part : parts) host /= pathFromUtf8(part);
    return host;
}

namespace {

// Returns a folder that this call itself created, so test programs running side by side do not
// share one.
std::filesystem::path makeTemporaryFolder() {
    std::random_device entropy;
    // Two draws fill the high and low halves of a 64-bit seed, since one draw gives only an
    // unsigned int.
    std::mt19937_64 generator((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("renovex-test-" + std::to_string(generator()));
        // create_directory returns false when the folder already exists, which leads to another
        // name; other errors throw.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    throw std::runtime_error("no temporary folder could be made");
}

}  // namespace

// The order matters: the root must exist before the host file system is opened on it, and the
// bundle comes last because it dereferences every service made above it.
ScriptedPlatform::ScriptedPlatform() : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.root = makeTemporaryFolder();
    state.hostFiles = platform::makeFileSystem(utf8FromPath(state.root));
    state.dialogs = makeScriptedDialogs(state);
    state.windows = makeScriptedWindows(state);
    state.registryService = makeScriptedRegistry(state);
    state.settingsService = makeScriptedSettings(state);
    state.files = makeScriptedFileSystem(state);
    state.processes = makeScriptedProcesses(state);
    state.shell = makeScriptedShell(state);
    state.clock = makeScriptedClock(state);
    state.application = makeScriptedApplication(state);
    state.accounts = makeScriptedAccounts(state);
    state.services = std::make_unique<platform::Platform>(platform::Platform{
        *state.dialogs, *state.windows, *state.registryService, *state.settingsService, *state.files,
        *state.processes, *state.shell, *state.clock, *state.application, *state.accounts});
}

// Files are closed first because Windows refuses to delete one that is still open. Removal uses
// the error_code form, since an exception leaving a destructor would end the whole test run.
ScriptedPlatform::~ScriptedPlatform() {
    state_->hostFiles->closeAll();
    state_->openFiles.clear();
    std::error_code ignored;
    std::filesystem::remove_all(state_->root, ignored);
}

platform::Platform& ScriptedPlatform::platform() { return *state_->services; }

std::filesystem::path ScriptedPlatform::root() const { return state_->root; }

std::filesystem::path ScriptedPlatform::hostPath(const std::string& windowsPath) const {
    return hostPathBelow(state_->root, windowsPath);
}

// Replaces the whole file and makes missing parent folders, so a test need not call makeFolder
// first.
void ScriptedPlatform::writeFile(const std::string& windowsPath, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = hostPath(windowsPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so checking the stream afterwards also catches a write that
    // fails only at that point.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + windowsPath);
    // The power-cut model has to be told, as this write bypasses the file service. It is told
    // after the close, when the bytes are in the file.
    if (state_->powerCut) state_->powerCut->written(path);
}

// Stream-buffer iterators take every byte, blanks and line ends included. An empty file gives an
// empty vector; only a file that cannot be opened throws.
std::vector<std::uint8_t> ScriptedPlatform::readFile(const std::string& windowsPath) const {
    std::ifstream in(hostPath(windowsPath), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + windowsPath);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With the error_code form, a lookup that fails counts as "not there" instead of throwing.
bool ScriptedPlatform::exists(const std::string& windowsPath) const {
    std::error_code error;
    return std::filesystem::exists(hostPath(windowsPath), error);
}

void ScriptedPlatform::makeFolder(const std::string& windowsPath) {
    std::filesystem::create_directories(hostPath(windowsPath));
}

void ScriptedPlatform::setFreeSpace(std::int64_t bytes) {
    state_->freeSpace = bytes;
}

// A flag apart from the failure script, so clearFailures() leaves it in force.
void ScriptedPlatform::refuseBlockReads() {
    state_->blockReadsRefused = true;
}

// Stored under inUseKey, as are the read-only, held-open and running-program marks, so all of them
// match names alike. The file need not exist yet, and a later call replaces the time.
void ScriptedPlatform::setLastWritten(const std::string& windowsPath, platform::WriteTime time) {
    state_->writeTimes[inUseKey(windowsPath)] = time;
}

void ScriptedPlatform::alterCopy(std::string pathContains, int occurrence) {
    state_->alteredCopies.emplace_back(std::move(pathContains), occurrence);
}

// The marks form a set: setting one twice still takes a single call to lift, and lifting one that
// is absent does nothing.
void ScriptedPlatform::setReadOnly(const std::string& windowsPath, bool readOnly) {
    if (readOnly) state_->readOnly.insert(inUseKey(windowsPath));
    else state_->readOnly.erase(inUseKey(windowsPath));
}

void ScriptedPlatform::holdOpenElsewhere(const std::string& windowsPath, bool held) {
    if (held) state_->filesInUse.insert(inUseKey(windowsPath));
    else state_->filesInUse.erase(inUseKey(windowsPath));
}

// Nothing is sorted here; the order is that in which State's openFiles iterates. The result is a
// snapshot.
std::vector<std::string> ScriptedPlatform::openFiles() const {
    std::vector<std::string> paths;
    for (const auto& entry : state_->openFiles) paths.push_back(entry.second);
    return paths;
}

void ScriptedPlatform::answer(platform::Answer answer) { state_->answers.push_back(answer); }
// One responder is held at a time, so a new one replaces the last. allAnswersUsed() does not take
// it into account.
void ScriptedPlatform::answerWith(std::function<platform::Answer(const platform::MessageBox&)> responder) {
    state_->responder = std::move(responder);
}
void ScriptedPlatform::crashOn(std::string operation, std::string pathContains, int occurrence) {
    state_->failures.addCrash(std::move(operation), std::move(pathContains), occurrence);
}

void ScriptedPlatform::crashOnAny(std::vector<CallPattern> calls, int occurrence) {
    state_->failures.addCrashOnAny(std::move(calls), occurrence);
}
// Call this after the starting files are in place. A second call discards the earlier model and
// starts again from the disk as it is then.
void ScriptedPlatform::modelPowerCuts(UnsyncedData unsynced) {
    state_->powerCut = std::make_unique<PowerCutModel>(state_->root, unsynced);
}

bool ScriptedPlatform::modelsPowerCuts() const { return state_->powerCut != nullptr; }

// Handles are closed before the cut so that no open file stands in the way of changing the disk.
// They are closed through hostFiles, not the scripted service, which is still in its crashed
// state; forgetCrash() comes last, once the cut is complete.
void ScriptedPlatform::cutPower() {
    if (!state_->powerCut) throw std::logic_error("cutPower without modelPowerCuts");
    state_->hostFiles->closeAll();
    state_->openFiles.clear();
    state_->powerCut->cut();
    state_->failures.forgetCrash();
}

// The steps of cutPower() without the cut. A power-cut model, if there is one, stays in place for
// a later crash.
void ScriptedPlatform::surviveCrash() {
    state_->hostFiles->closeAll();
    state_->openFiles.clear();
    state_->failures.forgetCrash();
}

void ScriptedPlatform::keepCallLog() { state_->failures.keepLog(); }
const std::vector<LoggedCall>& ScriptedPlatform::callLog() const { return state_->failures.log(); }
void ScriptedPlatform::clearFailures() { state_->failures.clear(); }

// A path, a cancel (nullopt) and a failure from chooseFolderFails() share one queue, so choosers
// meet them in the order in which the test scripted them.
void ScriptedPlatform::chooseFolder(std::optional<std::string> chosen) {
    state_->folderResults.emplace_back(std::move(chosen));
}

void ScriptedPlatform::chooseFolderFails(platform::Failure failure) {
    state_->folderResults.emplace_back(std::move(failure));
}

bool ScriptedPlatform::allAnswersUsed() const { return state_->answers.empty() && state_->folderResults.empty(); }

// A reference to the live list: it grows as the program runs and is emptied by clearTranscript().
// Copy it to compare before and after.
const std::vector<std::string>& ScriptedPlatform::transcript() const { return state_->transcript; }

// The kind must match in full: "window" finds "window: close" but "win" does not. A line without
// ": ", such as "events", is its own kind.
std::vector<std::string> ScriptedPlatform::transcriptOf(std::string_view kind) const {
    std::vector<std::string> lines;
    for (const std::string& line : state_->transcript) {
        if (kindOf(line) == kind) lines.push_back(line);
    }
    return lines;
}

void ScriptedPlatform::clearTranscript() { state_->transcript.clear(); }

void ScriptedPlatform::failOn(std::string operation, std::string pathContains, int occurrence, bool persistent,
                              platform::Failure failure) {
    state_->failures.add(std::move(operation), std::move(pathContains), occurrence, persistent, std::move(failure));
}

std::size_t ScriptedPlatform::calls(std::string_view operation, std::string_view pathContains) const {
    return state_->failures.calls(operation, pathContains);
}

const WindowState& ScriptedPlatform::window() const { return state_->window; }

// Writes straight into the registry model, so denyRegistryAccess() does not hinder setup. An
// unknown hive throws here, as a mistake in the test, whereas the two queries below report it as
// absent.
void ScriptedPlatform::setRegistryValue(platform::RegistryHandle hive, const std::string& path,
                                        const std::string& name, std::uint32_t type, std::vector<std::uint8_t> bytes) {
    const std::optional<std::string> base = state_->registry.nameOf(hive);
    if (!base) throw std::invalid_argument("setRegistryValue: no such hive");
    state_->registry.setValue(RegistryModel::joined(*base, path), name, RegistryValue{type, std::move(bytes)});
}

void ScriptedPlatform::createRegistryKey(platform::RegistryHandle hive, const std::string& path) {
    const std::optional<std::string> base = state_->registry.nameOf(hive);
    if (!base) throw std::invalid_argument("createRegistryKey: no such hive");
    state_->registry.createKey(RegistryModel::joined(*base, path));
}

bool ScriptedPlatform::registryKeyExists(platform::RegistryHandle hive, const std::string& path) const {
    const std::optional<std::string> base = state_->registry.nameOf(hive);
    return base && state_->registry.keyExists(RegistryModel::joined(*base, path));
}

// Unknown hive, missing key and missing value all give nullopt. The value is copied out because
// the pointer leads into the model, which later calls may change.
std::optional<RegistryValue> ScriptedPlatform::registryValue(platform::RegistryHandle hive, const std::string& path,
                                                             const std::string& name) const {
    const std::optional<std::string> base = state_->registry.nameOf(hive);
    if (!base) return std::nullopt;
    const RegistryValue* value = state_->registry.value(RegistryModel::joined(*base, path), name);
    if (value == nullptr) return std::nullopt;
    return *value;
}

void ScriptedPlatform::denyRegistryAccess(bool denied) { state_->registryDenied = denied; }

std::size_t ScriptedPlatform::openRegistryKeys() const { return state_->registry.openHandles(); }

// A setting stored as empty text comes back as "", distinct from nullopt for one that is absent.
std::optional<std::string> ScriptedPlatform::setting(const std::string& application, const std::string& section,
                                                     const std::string& key) const {
    const auto found = state_->settings.find(settingKey(state_->settingsAccount(), application, section, key));
    if (found == state_->settings.end()) return std::nullopt;
    return found->second;
}

// The account is determined at the moment of this call and becomes part of the key, so script the
// accounts before storing settings.
void ScriptedPlatform::setSetting(const std::string& application, const std::string& section,
                                  const std::string& key, std::string value) {
    state_->settings[settingKey(state_->settingsAccount(), application, section, key)] = std::move(value);
}

std::optional<std::string> ScriptedPlatform::settingOf(const std::string& account, const std::string& application,
                                                       const std::string& section, const std::string& key) const {
    const auto found = state_->settings.find(settingKey(account, application, section, key));
    if (found == state_->settings.end()) return std::nullopt;
    return found->second;
}

void ScriptedPlatform::onProcess(std::function<std::int32_t(const std::string&)> handler) {
    state_->processHandler = std::move(handler);
}

// The long path is kept exactly as spelled, without the inUseKey treatment other path setters
// give.
void ScriptedPlatform::setShortPath(std::string longPath, std::string shortPath) {
    state_->shortPaths[std::move(longPath)] = std::move(shortPath);
}

void ScriptedPlatform::setWinPlatform(std::int32_t value) { state_->winPlatform = value; }
void ScriptedPlatform::setNtWithShell(std::int32_t value) { state_->ntWithShell = value; }
void ScriptedPlatform::setShellLinkResults(std::deque<std::int32_t> results) {
    state_->shellLinkResults = std::move(results);
}

// Puts the link in place directly, using up none of the results from setShellLinkResults(). As
// with settings, the account is taken at the time of the call.
void ScriptedPlatform::addShellLink(const std::string& folder, const std::string& name) {
    state_->shellLinks.insert(shellLinkKey(state_->startupAccount(), folder, name));
}
bool ScriptedPlatform::shellLinkExists(const std::string& folder, const std::string& name) const {
    return state_->shellLinks.count(shellLinkKey(state_->startupAccount(), folder, name)) != 0;
}

bool ScriptedPlatform::shellLinkExistsFor(const std::string& account, const std::string& folder,
                                          const std::string& name) const {
    return state_->shellLinks.count(shellLinkKey(account, folder, name)) != 0;
}

void ScriptedPlatform::setProgramRunning(const std::string& programFile, bool running) {
    if (running) {
        state_->runningPrograms.insert(inUseKey(programFile));
    } else {
        state_->runningPrograms.erase(inUseKey(programFile));
    }
}

void ScriptedPlatform::setToday(platform::CalendarDate today) { state_->today = today; }
// The form is built before it is assigned, so when an unknown one throws, the previous form stays
// in effect.
void ScriptedPlatform::setShortDateForm(std::string form) { state_->dateForm = DateForm(form); }

void ScriptedPlatform::setProgramFolder(std::string folder) { state_->programFolder = std::move(folder); }
void ScriptedPlatform::setTitle(std::string title) { state_->title = std::move(title); }
std::string ScriptedPlatform::interruptionNotice() const {
    return state_->interruptionNotice;
}

bool ScriptedPlatform::programEnded() const { return state_->ended; }
platform::MousePointer ScriptedPlatform::mousePointer() const { return state_->pointer; }
// Returned as a copy, and held apart from the transcript, so clearTranscript() does not empty it.
std::vector<std::string> ScriptedPlatform::summaries() const { return state_->summaries; }

}  // namespace testsupport
