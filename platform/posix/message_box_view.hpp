#pragma once
// How a message box looks on a terminal and which answer a key or an input
// line gives. Captions are those of a Portuguese Windows; each button is
// pressed by its first letter, which is shown underlined.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_source.hpp"
#include "platform/dialogs.hpp"

namespace platform::posix {

struct ButtonFace {
    Answer answer;
    std::string caption;
    char letter;  // upper case
};

std::vector<ButtonFace> buttonFaces(Buttons buttons);
// The default button's answer; a default beyond the last button is the
// first button, as Windows takes it.
Answer defaultAnswer(const MessageBox& box);
// Enter: the default; Esc: Cancelar where the box has it (OK in an OK-only
// box); a button's letter in either case: that button; anything else: none.
std::optional<Answer> answerForKey(const MessageBox& box, const Key& key);
// An answer line from a pipe: empty for the default, a button's letter or
// its whole caption (either case); anything else: none.
std::optional<Answer> answerForLine(const MessageBox& box, std::string_view line);
using platform::captionOf;

struct BoxStyle {
    int columns = 80;
    bool escapes = false;  // underline letters and embolden the default
};
// The framed box: the title (the program's when the box has none) in the
// top border, the icon's symbol before the text, the buttons at the bottom,
// the default one in double brackets. Paths in the title and the text show
// with '/' throughout.
std::vector<std::string> renderMessageBox(const MessageBox& box, std::string_view programTitle, BoxStyle style);
// The line under a box on a terminal, telling which keys answer it.
std::string keyHint(const MessageBox& box);
// The question asked for an answer line from a pipe.
std::string linePrompt(const MessageBox& box);

}  // namespace platform::posix
