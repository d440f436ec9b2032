#pragma once
// Message boxes and the folder chooser. Texts are UTF-8; line breaks are
// single line feeds. Both are modal: they return when the operator answers.
#include <optional>
#include <string>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class Icon { None, Exclamation, Information, Question, Stop };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };
// Which button (counting from the first) is the default.
enum class DefaultButton { First, Second, Third };

// The caption of the button that gives the answer, as a Portuguese Windows shows it.
std::string captionOf(Answer answer);

struct MessageBox {
    std::string text;
    // No title of its own: the box shows the program's title.
    std::optional<std::string> title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the box and returns the button pressed. Closing a box without
    // pressing a button answers Cancel where it has one, otherwise as its
    // single or default button.
    virtual Answer showMessage(const MessageBox& box) = 0;
    // Lets the operator choose a file-system folder. Returns its path as the
    // platform gives it (a drive root keeps its trailing separator), nothing
    // on cancel; raises a Failure when the chosen item has no file-system path.
    virtual std::optional<std::string> chooseFolder(const std::string& title) = 0;
};

}  // namespace platform
