#include "terminal_dialogs.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "input_ended.hpp"
#include "message_box_view.hpp"
#include "platform/failure.hpp"
#include "posix_file_listing.hpp"
#include "posix_name_resolution.hpp"
#include "raw_mode.hpp"
#include "text_layout.hpp"

namespace platform::posix {
namespace {

// The updater takes a folder for the installation when it holds the client
// file, or the record of an update cut short there.
constexpr const char* kClientFile = "DadosCli.lpd";
constexpr const char* kRunRecord = "Renovex.log";

// Under the chooser's title: what the folder holds and how to leave. An empty
// line hands the program (Renovex or Desfaz) no folder, and it asks again, as
// on Windows.
std::string folderChooserHelp(const std::string& program) {
    return "A pasta deve conter o arquivo DadosCli.lpd. Linha vazia: desiste da escolha (o " + program +
           " pergunta de novo). Ctrl-D: encerra o " + program + ".";
}

// An existing folder holding neither, names compared without case. A folder
// that cannot be read, or holds a name twice, is left for the updater to
// report.
bool lacksTheInstallation(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    try {
        return posixfs::listMatching(folder + "/" + kClientFile, false).empty() &&
               posixfs::listMatching(folder + "/" + kRunRecord, false).empty();
    } catch (const Failure&) {
        return false;
    }
}

// A folder typed in another case is the folder the disk holds (as Windows'
// browser gives it): so it reaches the run record and the start-up entry.
std::string spelledAsOnTheDisk(const std::string& folder) {
    if (folder.empty()) return folder;
    try {
        return posixfs::resolvedHostPath(folder);
    } catch (const Failure&) {
        return folder;  // two spellings: the updater reports them
    }
}

}  // namespace

TerminalDialogs::TerminalDialogs(InputSource& input, Console& console, std::string programTitle)
    : input_(input), console_(console), programTitle_(std::move(programTitle)) {}

Answer TerminalDialogs::showMessage(const MessageBox& box) {
    console_.beforeModal();
    std::string drawn = "\n";
    for (const std::string& line :
         renderMessageBox(box, programTitle_, BoxStyle{console_.columns(), console_.isTerminal()})) {
        drawn += line + "\n";
    }
    console_.write(drawn);
    const Answer answer = input_.isTerminal() ? readKeyAnswer(box) : readLineAnswer(box);
    console_.write(captionOf(answer) + "\n");
    console_.afterModal();
    return answer;
}

Answer TerminalDialogs::readKeyAnswer(const MessageBox& box) {
    console_.write(keyHint(box) + " - Resposta: ");
    RawMode raw(input_.fd());
    for (;;) {
        const Key key = input_.readKey();
        if (key.kind == KeyKind::End) {
            console_.write("\n");
            throw InputEnded();
        }
        // Keys that press no button of this box are ignored, as on Windows.
        if (auto answer = answerForKey(box, key)) return *answer;
    }
}

Answer TerminalDialogs::readLineAnswer(const MessageBox& box) {
    console_.write(linePrompt(box));
    for (;;) {
        auto line = input_.readLine();
        if (!line) {
            console_.write("\n");
            throw InputEnded();
        }
        if (auto answer = answerForLine(box, *line)) return *answer;
        std::string again = "\n";
        again += printable(*line);
        again += ": não é um botão desta caixa. ";
        again += linePrompt(box);
        console_.write(again);
    }
}

std::optional<std::string> TerminalDialogs::chooseFolder(const std::string& title) {
    console_.beforeModal();
    console_.write("\n[Procurar pasta] " + printable(withSlashes(title)) + "\n" + folderChooserHelp(programTitle_) +
                   "\nCaminho da pasta (linha vazia = cancelar): ");
    auto line = input_.readLine();
    if (!line) {
        console_.write("\n");
        throw InputEnded();
    }
    if (!input_.isTerminal()) console_.write(printable(*line) + "\n");
    const char* home = std::getenv("HOME");
    std::string folder = spelledAsOnTheDisk(folderFromTypedPath(*line, home != nullptr ? home : ""));
    // The updater only asks again; the operator learns here why.
    if (!folder.empty() && lacksTheInstallation(folder)) {
        console_.write("A pasta " + printable(folder) + " não contém o arquivo " + kClientFile + ".\n");
    }
    console_.afterModal();
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::string folderFromTypedPath(std::string typed, const std::string& homeFolder) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!typed.empty() && blank(typed.back())) typed.pop_back();
    std::size_t start = 0;
    while (start < typed.size() && blank(typed[start])) ++start;
    typed.erase(0, start);
    // Terminals quote a folder dragged onto them.
    if (typed.size() >= 2 && (typed.front() == '\'' || typed.front() == '"') && typed.back() == typed.front()) {
        typed = typed.substr(1, typed.size() - 2);
    }
    if (typed.empty()) return {};
    if (!homeFolder.empty() && (typed == "~" || typed.starts_with("~/"))) typed = homeFolder + typed.substr(1);
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(typed, ignored);
    std::string folder = absolute.empty() ? typed : absolute.string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace platform::posix
