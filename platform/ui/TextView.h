#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextContent.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextInput.h"

#include <string>
#include <string_view>

namespace ui {

class TextViewDelegate;

// Text of several lines the user can edit: wrapped at words within the view's width, inset a
// little from its edges. A tap starts editing (one text field or view edits at a time) and
// puts the caret at the character nearest the finger; the keyboard's text and keys arrive
// through TextInput's handleText and handleKey, Return starts a new line and Escape ends
// editing. When the text is taller than the view it scrolls, and while editing it keeps the
// caret in sight. Texts the program sets are shown as given (line breaks kept). Main thread
// only.
class TextView : public ScrollView, public TextContent, public TextInput {
public:
    // How far the text stands from the left and right, and from the top and bottom edges.
    static constexpr double horizontalInset = 5;
    static constexpr double verticalInset = 8;

    std::string_view kind() const override { return "textView"; }

    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    std::string text() const override { return m_text; }
    // Sets the text by code (the delegate is not asked); the caret goes to its end.
    void setText(std::string text) override;
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // A view that is not editable shows (and scrolls) its text but never edits.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    // Starts editing (when editable, in a window and the delegate agrees); false when it did not.
    bool becomeFirstResponder();
    // Where text goes in, as a byte offset into the text (always between characters).
    std::size_t caret() const { return m_caret; }
    void setCaret(std::size_t position);
    // The caret's place in the view's content (scrolled along with the text).
    Rect caretRect() const;

    std::string displayedText() const override { return m_text; }
    // As wide as asked (or as the view), as high as the text with its insets.
    Size sizeThatFits(Size size) const override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void configure(const InterfaceAttributes& attributes) override;

protected:
    void didMoveToWindow() override;
    void insertText(std::string_view utf8) override;
    // Keys: "Backspace", "Delete", "Left", "Right", "Up", "Down", "Home" and "End" (of the
    // line), "Return" (a new line), "Escape" (ends editing).
    void pressKey(std::string_view name) override;
    View& inputView() override { return *this; }
    bool delegateShouldEndEditing() override;
    void delegateDidEndEditing() override;

private:
    // Replaces range with replacement when the delegate agrees; the caret follows.
    void replace(TextRange range, const std::string& replacement);
    TextStyle style() const;
    double textWidth() const;
    double textHeight() const;
    void updateContentSize();
    void scrollCaretToVisible();
    // The caret one line up or down from where it is.
    std::size_t caretOnNextLine(bool down) const;

    std::string m_text;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
    TextViewDelegate* m_delegate = nullptr;
    std::size_t m_caret = 0;
};

} // namespace ui
