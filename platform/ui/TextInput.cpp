/*
 * Keeps track of the single input being edited and passes the keyboard's text and keys to it.
 * Editing moves between inputs through beginEditing, which first asks the current one to resign;
 * resigning may be refused, while endEditing cannot be. The caret's blinking starts and stops with
 * editing. The remaining functions clean incoming UTF-8 and find character boundaries, so that
 * callers can work with byte offsets without splitting a character.
 */
#include "platform/ui/TextInput.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Null while nothing is edited. It does not own the input; the destructor resets it so that it
// never points to a destroyed one.
TextInput* editing = nullptr;
constexpr double blinkInterval = 0.5;

// In UTF-8, the bytes after a character's first have the form 10xxxxxx.
bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

} // namespace

TextInput::~TextInput() {
    if (editing == this)
        editing = nullptr;
}

TextInput* TextInput::editingInput() {
    return editing;
}

View* TextInput::editingView() {
    // A TextInput need not be a View, so this casts across to the other base of the object and
    // gives null when there is none.
    return dynamic_cast<View*>(editing);
}

void TextInput::handleText(std::string_view utf8) {
    if (!editing)
        return;
    // The view may end editing while it takes the text.
    View* view = editingView();
    auto keepAlive = view ? view->shared_from_this() : nullptr;
    editing->insertText(utf8);
}

bool TextInput::handleKey(std::string_view name) {
    if (!editing)
        return false;
    View* view = editingView();
    auto keepAlive = view ? view->shared_from_this() : nullptr;
    editing->pressKey(name);
    // Reports that an input was there to take the key, even if it ignored it.
    return true;
}

bool TextInput::beginEditing() {
    // If the current input refuses to resign, nothing changes. An input that is already editing
    // only restarts its blinking.
    if (editing != this && editing && !editing->resignFirstResponder())
        return false;
    editing = this;
    m_editing = true;
    restartCaretBlink();
    return true;
}

bool TextInput::resignFirstResponder() {
    if (!m_editing)
        return true;
    if (!delegateShouldEndEditing())
        return false;
    endEditing();
    return true;
}

void TextInput::endEditing() {
    View& view = inputView();
    auto keepAlive = view.shared_from_this();
    // The state is cleared before the delegate is told, so the delegate sees editing as over and
    // may start it elsewhere. The reference above keeps the view alive if the delegate lets go of
    // it.
    m_editing = false;
    if (editing == this)
        editing = nullptr;
    stopCaretBlink();
    view.setNeedsDisplay();
    delegateDidEndEditing();
}

void TextInput::restartCaretBlink() {
    View& view = inputView();
    // The caret is visible at once after each edit or move, and first toggles half a second later.
    m_caretShown = true;
    view.setNeedsDisplay();
    m_blink = foundation::RunLoop::main().schedule(
        blinkInterval,
        [this, &view] {
            m_caretShown = !m_caretShown;
            view.setNeedsDisplay();
        },
        blinkInterval);
}

void TextInput::stopCaretBlink() {
    m_blink.cancel();
    m_caretShown = false;
}

void TextInput::fillCaret(GraphicsContext& context, const Rect& rect) {
    context.fillRect(rect, Color::rgba(0.2, 0.4, 0.9));
}

std::string TextInput::printable(std::string_view input, bool lineBreaks) {
    std::string out;
    while (!input.empty()) {
        auto character = foundation::decodeUtf8(input);
        if (!character) {
            // A byte that cannot be decoded becomes U+FFFD, and decoding resumes at the next byte,
            // so the loop always advances.
            foundation::appendUtf8(out, 0xfffd);
            input.remove_prefix(1);
            continue;
        }
        char32_t code = character->codePoint;
        input.remove_prefix(character->length);
        if (lineBreaks && (code == '\n' || code == '\r')) {
            // A "\r\n" pair counts as one line break, and a lone "\r" also becomes "\n".
            if (code == '\r' && input.starts_with('\n'))
                input.remove_prefix(1);
            out += '\n';
        } else if (code >= 0x20 && code != 0x7f && !(code >= 0x80 && code < 0xa0)) {
            foundation::appendUtf8(out, code);
        }
    }
    return out;
}

std::size_t TextInput::previousBoundary(std::string_view text, std::size_t position) {
    if (position == 0)
        return 0;
    // Steps back over continuation bytes to a first byte: in "aé" (three bytes), from 3 to 1.
    --position;
    while (position > 0 && isContinuation(static_cast<unsigned char>(text[position])))
        --position;
    return position;
}

std::size_t TextInput::nextBoundary(std::string_view text, std::size_t position) {
    if (position >= text.size())
        return text.size();
    ++position;
    while (position < text.size() && isContinuation(static_cast<unsigned char>(text[position])))
        ++position;
    return position;
}

std::optional<TextRange> TextInput::deletion(std::string_view name, std::string_view text,
                                             std::size_t caret) {
    // Backspace at the end of "aé" gives {1, 2}, removing both bytes of the "é".
    if (name == "Backspace" && caret > 0) {
        std::size_t from = previousBoundary(text, caret);
        return TextRange{from, caret - from};
    }
    if (name == "Delete" && caret < text.size())
        return TextRange{caret, nextBoundary(text, caret) - caret};
    return std::nullopt;
}

} // namespace ui
