#pragma once
// Message boxes and the folder chooser on a terminal. On a terminal a box
// is answered by a single key; otherwise each box reads one answer line and
// the chooser one path line. When the input ends, InputEnded is raised.
#include <string>

#include "console.hpp"
#include "input_source.hpp"
#include "platform/dialogs.hpp"

namespace platform::posix {

class TerminalDialogs : public Dialogs {
public:
    TerminalDialogs(InputSource& input, Console& console, std::string programTitle);

    Answer showMessage(const MessageBox& box) override;
    // Shows the title and what to type; then the typed path: surrounding
    // blanks and quotes dropped, "~" for the home folder, made absolute,
    // without a trailing '/' (but "/" itself), its names spelled as on the
    // disk when they exist in another case. An empty line cancels. A path
    // that names no folder is returned all the same; an existing folder
    // without the client file is returned after a line that says so.
    std::optional<std::string> chooseFolder(const std::string& title) override;

private:
    Answer readKeyAnswer(const MessageBox& box);
    Answer readLineAnswer(const MessageBox& box);

    InputSource& input_;
    Console& console_;
    std::string programTitle_;
};

// The folder a typed path names, as chooseFolder returns it; empty: cancel.
std::string folderFromTypedPath(std::string typed, const std::string& homeFolder);

}  // namespace platform::posix
