#pragma once

#include "platform/foundation/RunLoop.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class GraphicsContext;
struct Rect;
class View;

// What the on-screen keyboard of a touch device would be asked for. A desktop keyboard has
// none of it, so the views only keep these for their owners.
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class AutocorrectionType { Default, No, Yes };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

// A run of an edited view's UTF-8 text, in bytes.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    AutocorrectionType autocorrectionType = AutocorrectionType::Default;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::Sentences;
};

// A view the keyboard types into while it edits (a text field, a text view). One edits at a
// time: the window backend hands the keyboard's text and keys to it through handleText and
// handleKey. Main thread only.
class TextInput {
public:
    virtual ~TextInput();

    // The keyboard, for the window backend and tests: text typed (UTF-8) goes to the view
    // being edited; keys by name ("Backspace", "Delete", "Left", "Right", "Up", "Down",
    // "Home", "End", "Return", "Escape"). While a view edits it takes every key (answers true).
    static void handleText(std::string_view utf8);
    static bool handleKey(std::string_view name);
    // The view being edited, or nullptr.
    static TextInput* editingInput();
    static View* editingView();

    bool isEditing() const { return m_editing; }
    // Ends editing (when the view's delegate agrees); false when it goes on.
    bool resignFirstResponder();

    const TextInputTraits& textInputTraits() const { return m_traits; }
    KeyboardType keyboardType() const { return m_traits.keyboardType; }
    void setKeyboardType(KeyboardType type) { m_traits.keyboardType = type; }
    AutocorrectionType autocorrectionType() const { return m_traits.autocorrectionType; }
    void setAutocorrectionType(AutocorrectionType type) { m_traits.autocorrectionType = type; }
    AutocapitalizationType autocapitalizationType() const { return m_traits.autocapitalizationType; }
    void setAutocapitalizationType(AutocapitalizationType type) { m_traits.autocapitalizationType = type; }

protected:
    // Typed text as the keyboard sent it (UTF-8, maybe malformed); the view keeps what it can show.
    virtual void insertText(std::string_view utf8) = 0;
    virtual void pressKey(std::string_view name) = 0;
    // The view that edits, and its delegate asked whether editing may end and told that it did.
    virtual View& inputView() = 0;
    virtual bool delegateShouldEndEditing() = 0;
    virtual void delegateDidEndEditing() = 0;

    // Makes this the view being edited once the one editing gave up, the caret showing; false
    // when it went on. The caller keeps the view alive meanwhile.
    bool beginEditing();
    // Ends editing at once: the keyboard goes to no view, the caret hides, the delegate is told.
    void endEditing();

    // The caret shows at once and then blinks while the view edits; stop hides it.
    void restartCaretBlink();
    void stopCaretBlink();
    bool isCaretShown() const { return m_caretShown; }
    // Paints the caret over rect, in its colour.
    static void fillCaret(GraphicsContext& context, const Rect& rect);

    // Typed text as an editing view keeps it: well-formed UTF-8 (a malformed byte becomes
    // U+FFFD) without control characters; with lineBreaks, "\n" stays (and "\r\n" or "\r"
    // become "\n").
    static std::string printable(std::string_view input, bool lineBreaks);
    // The byte offsets of the character boundaries before and after position.
    static std::size_t previousBoundary(std::string_view text, std::size_t position);
    static std::size_t nextBoundary(std::string_view text, std::size_t position);
    // What the key name deletes from text at caret: "Backspace" the character before it,
    // "Delete" the one after; nothing for another key or at the text's end it points past.
    static std::optional<TextRange> deletion(std::string_view name, std::string_view text, std::size_t caret);

private:
    TextInputTraits m_traits;
    bool m_editing = false;
    bool m_caretShown = false;
    foundation::Timer m_blink;
};

} // namespace ui
