#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextContent.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextInput.h"

#include <string>
#include <string_view>

namespace ui {

class TextFieldDelegate;
struct TextRange;

// One line of text the user can edit: a tap starts editing (one field edits at a time), the
// keyboard's text and keys arrive through TextInput's handleText and handleKey (the window
// backend's text input, UTF-8), a caret blinks where text goes in, and a placeholder shows
// while the field is empty. Return asks the delegate and ends editing. Texts the program
// sets are shown as given. Main thread only.
class TextField : public Control, public TextContent, public TextInput {
public:
    std::string_view kind() const override { return "text"; }
    enum class BorderStyle { None, Line, Bezel, RoundedRect };

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    std::string text() const override { return m_text; }
    // Sets the text by code (the delegate is not asked); the caret goes to its end.
    void setText(std::string text) override;
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    // Secure entry shows one dot for each character typed, never the text itself (passwords).
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool secure);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    // Starts editing (when enabled, in a window and the delegate agrees); false when it did not.
    bool becomeFirstResponder();
    // Where text goes in, as a byte offset into the text (always between characters).
    std::size_t caret() const { return m_caret; }

    // The field being edited, or nullptr (also while a view of another kind edits).
    static TextField* editingField();

    std::string displayedText() const override { return m_text.empty() ? m_placeholder : shown(m_text); }
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void endTracking(const Touch& touch, const Event& event) override;
    void configure(const InterfaceAttributes& attributes) override;

protected:
    void didMoveToWindow() override;
    // Keys: "Backspace", "Delete", "Left", "Right", "Home", "End"; "Return" asks the delegate
    // and ends editing, "Escape" ends it.
    void insertText(std::string_view utf8) override;
    void pressKey(std::string_view name) override;
    View& inputView() override { return *this; }
    bool delegateShouldEndEditing() override;
    void delegateDidEndEditing() override;

private:
    void setUp();
    // Replaces range with replacement when the delegate agrees; the caret follows.
    void replace(TextRange range, const std::string& replacement);
    Rect textRect() const;
    TextStyle style() const;
    double textOrigin(double textWidth) const;
    // What is drawn for text: the text, or under secure entry a dot for each character.
    std::string shown(std::string_view text) const;
    double shownWidthUpTo(std::size_t position) const;

    std::string m_text;
    std::string m_placeholder;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    BorderStyle m_borderStyle = BorderStyle::None;
    bool m_clearsOnBeginEditing = false;
    bool m_secureTextEntry = false;
    TextFieldDelegate* m_delegate = nullptr;
    std::size_t m_caret = 0;
};

} // namespace ui
