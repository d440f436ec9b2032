/*
 * Lays out a message box as lines of text and turns a key or an answer line into the answer of one
 * of its buttons. buttonFaces decides which buttons a box has and in what order; drawing,
 * matching, the hint and the prompt build on it, so they agree about the buttons. Nothing here
 * reads or prints: callers pass in a key or a line and get back text or an answer, where nullopt
 * means that no button was meant.
 */
#include "message_box_view.hpp"

#include <algorithm>
#include <cctype>

#include "text_layout.hpp"

namespace platform::posix {
namespace {

constexpr std::size_t kWidestBox = 78;
constexpr std::size_t kNarrowestText = 20;
constexpr std::string_view kIconGap = "  ";

// toupper is undefined for negative values other than EOF, which a plain char above 0x7F can be,
// hence the cast.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string iconSymbol(Icon icon) {
    switch (icon) {
    case Icon::Exclamation: return "(!)";
    case Icon::Information: return "(i)";
    case Icon::Question: return "(?)";
    case Icon::Stop: return "(X)";
    case Icon::None: break;
    }
    return {};
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// On screen the default button is six columns wider than its caption and the others four; the
// escapes add none. Code 24 ends the underline and 22 the bold.
std::string buttonText(const ButtonFace& face, bool isDefault, bool escapes) {
    std::string caption = face.caption;
    if (escapes) caption = "\x1b[4m" + caption.substr(0, 1) + "\x1b[24m" + caption.substr(1);
    if (!isDefault) return "[ " + caption + " ]";
    if (escapes) return "\x1b[1m[[ " + caption + " ]]\x1b[22m";
    return "[[ " + caption + " ]]";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<Answer> answerForLetter(const MessageBox& box, char letter) {
    // If two captions began with the same letter, the earlier button would win.
    for (const ButtonFace& face : buttonFaces(box.buttons)) {
        if (face.letter == upper(letter)) return face.answer;
    }
    return std::nullopt;
}

bool hasAnswer(const MessageBox& box, Answer answer) {
    const auto faces = buttonFaces(box.buttons);
    return std::any_of(faces.begin(), faces.end(), [answer](const ButtonFace& f) { return f.answer == answer; });
}

}  // namespace

std::vector<ButtonFace> buttonFaces(Buttons buttons) {
    auto face = [](Answer answer) {
        std::string caption = captionOf(answer);
        // front() needs a caption that is not empty.
        return ButtonFace{answer, caption, caption.front()};
    };
    switch (buttons) {
    case Buttons::Ok: return {face(Answer::Ok)};
    case Buttons::OkCancel: return {face(Answer::Ok), face(Answer::Cancel)};
    case Buttons::YesNo: return {face(Answer::Yes), face(Answer::No)};
    case Buttons::YesNoCancel: return {face(Answer::Yes), face(Answer::No), face(Answer::Cancel)};
    case Buttons::AbortRetryIgnore: return {face(Answer::Abort), face(Answer::Retry), face(Answer::Ignore)};
    case Buttons::RetryCancel: return {face(Answer::Retry), face(Answer::Cancel)};
    }
    return {face(Answer::Ok)};
}

Answer defaultAnswer(const MessageBox& box) {
    const auto faces = buttonFaces(box.buttons);
    auto index = static_cast<std::size_t>(box.defaultButton);
    // The default is an index from 0: a 2 in a Yes/No box has no button and falls back to the
    // first.
    return index < faces.size() ? faces[index].answer : faces.front().answer;
}

std::optional<Answer> answerForKey(const MessageBox& box, const Key& key) {
    switch (key.kind) {
    case KeyKind::Enter: return defaultAnswer(box);
    case KeyKind::Escape:
        if (hasAnswer(box, Answer::Cancel)) return Answer::Cancel;
        if (box.buttons == Buttons::Ok) return Answer::Ok;
        // Yes/No and Abort/Retry/Ignore boxes end here: Esc does nothing and the operator has to
        // pick a button.
        return std::nullopt;
    case KeyKind::Character: return answerForLetter(box, key.character);
    case KeyKind::Other:
    // End gives no answer either, so a caller that must stop there has to look at key.kind itself.
    case KeyKind::End: break;
    }
    return std::nullopt;
}

std::optional<Answer> answerForLine(const MessageBox& box, std::string_view line) {
    line = trimmed(line);
    if (line.empty()) return defaultAnswer(box);
    if (line.size() == 1) return answerForLetter(box, line.front());
    for (const ButtonFace& face : buttonFaces(box.buttons)) {
        if (equalIgnoringAsciiCase(line, face.caption)) return face.answer;
    }
    return std::nullopt;
}

std::vector<std::string> renderMessageBox(const MessageBox& box, std::string_view programTitle, BoxStyle style) {
    const std::string title = printable(withSlashes(box.title ? *box.title : std::string(programTitle)));
    const std::string icon = iconSymbol(box.icon);
    const std::size_t indent = icon.empty() ? 0 : displayWidth(icon) + kIconGap.size();
    const auto faces = buttonFaces(box.buttons);
    const Answer chosenByDefault = defaultAnswer(box);

    // The row is built twice because widths are measured on the plain text; escape sequences fill
    // no columns on screen.
    std::string plainButtons;
    std::string styledButtons;
    for (const ButtonFace& face : faces) {
        if (!plainButtons.empty()) {
            plainButtons += "   ";
            styledButtons += "   ";
        }
        plainButtons += buttonText(face, face.answer == chosenByDefault, false);
        styledButtons += buttonText(face, face.answer == chosenByDefault, style.escapes);
    }

    // Inside the frame: one column of margin on each side.
    const std::size_t screen = static_cast<std::size_t>(std::max(style.columns, 1)) - 1;
    // The frame takes 4 columns. With 80 columns the limit is min(79, 78) - 4 = 74, and an icon
    // indent of 5 leaves 69 for the text. On a narrow screen the text minimum and the button row
    // win, even if the box then runs past the edge: 20 columns with that icon still give at least
    // 20 + 5 = 25.
    const std::size_t widest =
        std::max({std::min(screen, kWidestBox), kNarrowestText + indent + 4, displayWidth(plainButtons) + 4}) - 4;
    const std::vector<std::string> wrapped = wrapText(withSlashes(box.text), widest - indent);
    // The box shrinks to its widest part. The 2 added to the title leave room for at least one
    // dash after it, unless the limit below cuts the title.
    std::size_t inner = std::max(displayWidth(plainButtons), displayWidth(title) + 2);
    for (const std::string& line : wrapped) inner = std::max(inner, indent + displayWidth(line));
    inner = std::min(inner, widest);

    std::vector<std::string> lines;
    // Box lines are inner + 4 columns wide. In the top border the lead, the space and the corner
    // take 5 of them, so title and dashes share inner - 1.
    const std::string shownTitle = truncateToWidth(title, inner - 1);
    lines.push_back("+- " + shownTitle + " " + repeated("-", inner - 1 - displayWidth(shownTitle)) + "+");
    const std::string empty = "| " + std::string(inner, ' ') + " |";
    lines.push_back(empty);
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // Later lines are indented by the width of icon and gap, which keeps the text in one
        // column.
        std::string lead = i == 0 && !icon.empty() ? icon + std::string(kIconGap) : std::string(indent, ' ');
        lines.push_back("| " + padRight(lead + wrapped[i], inner) + " |");
    }
    lines.push_back(empty);
    const std::size_t buttonsWidth = displayWidth(plainButtons);
    // An odd spare column goes to the right: 74 columns with 23 of buttons leave 51, split into 25
    // and 26.
    const std::size_t left = (inner - buttonsWidth) / 2;
    lines.push_back("| " + std::string(left, ' ') + styledButtons +
                    std::string(inner - buttonsWidth - left, ' ') + " |");
    lines.push_back("+" + repeated("-", inner + 2) + "+");
    return lines;
}

std::string keyHint(const MessageBox& box) {
    std::string hint = "Enter: " + captionOf(defaultAnswer(box));
    // Asking answerForKey keeps the hint true to what Esc does, and leaves Esc out where it has no
    // answer.
    if (auto onEscape = answerForKey(box, Key{KeyKind::Escape, 0})) hint += " | Esc: " + captionOf(*onEscape);
    hint += " | ou a letra sublinhada";
    return hint;
}

std::string linePrompt(const MessageBox& box) {
    std::string prompt = "Resposta (";
    bool first = true;
    for (const ButtonFace& face : buttonFaces(box.buttons)) {
        if (!first) prompt += ", ";
        first = false;
        prompt += std::string(1, face.letter) + " = " + face.caption;
    }
    prompt += "; linha vazia = " + captionOf(defaultAnswer(box)) + "): ";
    return prompt;
}

}  // namespace platform::posix
