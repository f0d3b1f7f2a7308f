/*
 * Keeps UTF-8 text with a byte offset for the caret and lays both out through TextEngine inside a
 * scroll view. Typed text and keys arrive in insertText and pressKey; their edits pass through
 * replace, which asks the delegate, changes the string, moves the caret, refreshes the content
 * size and scrolls before it reports back. setText takes a shorter way that asks no one.
 * TextEngine works without the insets, so a tap subtracts them and caretRect adds them. A change
 * of text, font or width must be followed by updateContentSize, because the scroll range rests on
 * the measured height.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double caretWidth = 2;

} // namespace

TextView::TextView() : ScrollView() {
    setBackgroundColor(Color::whiteColor());
    updateContentSize();
}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::whiteColor());
    updateContentSize();
}

TextView::~TextView() = default;

void TextView::setText(std::string text) {
    // Cleaned before the comparison, so that "a\r\nb" set over a stored "a\nb" counts as no change
    // and leaves the caret where it is.
    text = printable(text, true);
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_caret = m_text.size();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    if (font == m_font)
        return;
    m_font = font;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    if (color == m_textColor)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    // Goes straight to endEditing, so the delegate is told but has no say, unlike with Escape,
    // which goes through resignFirstResponder.
    if (!editable && isEditing())
        endEditing();
}

// The added one keeps a position that is already on a boundary: in "aé", where é takes bytes 1 and
// 2, both 1 and 2 give 1, while 3 or more gives the end.
void TextView::setCaret(std::size_t position) {
    // Always between characters: back to the start of the character it falls in.
    m_caret = position < m_text.size() ? previousBoundary(m_text, position + 1) : m_text.size();
    if (isEditing()) {
        scrollCaretToVisible();
        restartCaretBlink();
    }
}

// Editing ----------------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
    if (isEditing())
        return true;
    if (!m_editable || !window())
        return false;
    if (m_delegate && !m_delegate->shouldBeginEditing(*this))
        return false;
    // beginEditing needs the view kept alive by its caller, since the view editing until now gives
    // up first and its delegate runs meanwhile.
    auto keepAlive = shared_from_this();
    if (!beginEditing())
        return false;
    scrollCaretToVisible();
    if (m_delegate)
        m_delegate->didBeginEditing(*this);
    return true;
}

bool TextView::delegateShouldEndEditing() {
    return !m_delegate || m_delegate->shouldEndEditing(*this);
}

void TextView::delegateDidEndEditing() {
    if (m_delegate)
        m_delegate->didEndEditing(*this);
}

// The range must lie within the text, in bytes and on character boundaries. Replacing {1, 1} in
// "abc" by "xy" gives "axyc" with the caret at 3. The content size is renewed before scrolling,
// because scrollCaretToVisible limits itself to the new scroll range.
void TextView::replace(TextRange range, const std::string& replacement) {
    if (m_delegate && !m_delegate->shouldChangeText(*this, range, replacement))
        return;
    m_text.replace(range.location, range.length, replacement);
    m_caret = range.location + replacement.size();
    updateContentSize();
    scrollCaretToVisible();
    restartCaretBlink();
    if (m_delegate)
        m_delegate->didChange(*this);
}

void TextView::insertText(std::string_view utf8) {
    std::string clean = printable(utf8, true);
    // Input made up of control characters alone is empty once cleaned, and then the delegate is
    // not asked about it.
    if (isEditing() && !clean.empty())
        replace({m_caret, 0}, clean);
}

void TextView::pressKey(std::string_view name) {
    if (!isEditing())
        return;
    std::size_t caret = m_caret;
    if (auto deleted = deletion(name, m_text, caret)) {
        replace(*deleted, "");
    } else if (name == "Return" || name == "Keypad Enter") {
        replace({caret, 0}, "\n");
    } else if (name == "Escape") {
        resignFirstResponder();
    } else if (name == "Left") {
        setCaret(previousBoundary(m_text, caret));
    } else if (name == "Right") {
        setCaret(nextBoundary(m_text, caret));
    } else if (name == "Up" || name == "Down") {
        setCaret(caretOnNextLine(name == "Down"));
    } else if (name == "Home" || name == "End") {
        // The ends of the line as drawn: where a point far to the left or right of it lands.
        Rect at = TextEngine::caretRect(m_text, style(), textWidth(), caret);
        double x = name == "Home" ? -1e6 : 1e6;
        // The y stays at the middle of the caret's own line, so the far x cannot select a
        // neighbouring line.
        setCaret(TextEngine::indexAtPoint(m_text, style(), textWidth(), {x, at.midY()}));
    }
}

std::size_t TextView::caretOnNextLine(bool down) const {
    TextStyle look = style();
    Rect at = TextEngine::caretRect(m_text, look, textWidth(), m_caret);
    // Up on the first line goes to the start of the text, and Down on the last line to its end.
    if (!down && at.y() <= 0)
        return 0;
    if (down && at.maxY() >= textHeight() - 0.5)
        return m_text.size();
    // Half a line beyond the caret's edge: with the caret from 20 to 40, Down looks at 50 and Up
    // at 10, the middles of the next lines when the heights are equal.
    double y = down ? at.maxY() + at.height() / 2 : at.y() - at.height() / 2;
    return TextEngine::indexAtPoint(m_text, look, textWidth(), {at.x(), y});
}

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    if (isEditing() && !window())
        endEditing();
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read before ScrollView handles the lift, which may end the drag; a finger that scrolled must
    // not start editing.
    bool dragged = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (dragged || touches.empty())
        return;
    Point point = touches.front()->locationInView(this);
    // becomeFirstResponder answers true for a view already editing, so a further tap just moves
    // the caret.
    if (!bounds().contains(point) || !becomeFirstResponder())
        return;
    setCaret(TextEngine::indexAtPoint(m_text, style(), textWidth(),
                                      {point.x - horizontalInset, point.y - verticalInset}));
}

// Layout and drawing -----------------------------------------------------------------------

TextStyle TextView::style() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    style.alignment = m_alignment;
    style.lines = 0;
    style.lineBreak = LineBreakMode::WordWrap;
    style.shadowColor = std::nullopt;
    return style;
}

double TextView::textWidth() const {
    // At least 1, so that a very narrow view still has a width to wrap in: 300 gives 290, and 8
    // gives 1.
    return std::max(bounds().width() - 2 * horizontalInset, 1.0);
}

double TextView::textHeight() const {
    return std::ceil(TextEngine::measure(m_text, style(), textWidth()).height);
}

void TextView::updateContentSize() {
    setContentSize({bounds().width(), textHeight() + 2 * verticalInset});
    Point offset = contentOffset();
    Point maximum = maximumContentOffset();
    // Shorter text can leave the view scrolled past its end: an offset of 150 with a new maximum
    // of 120 goes back to 120.
    if (offset.y > maximum.y)
        setContentOffset({offset.x, maximum.y});
}

Rect TextView::caretRect() const {
    Rect at = TextEngine::caretRect(m_text, style(), textWidth(), m_caret);
    return {std::round(at.x() + horizontalInset), std::round(at.y() + verticalInset), caretWidth,
            std::ceil(at.height())};
}

void TextView::scrollCaretToVisible() {
    Rect caret = caretRect();
    Point offset = contentOffset();
    double top = offset.y, height = bounds().height();
    // Scrolls by the least that brings the caret into sight with the inset as margin. In a view
    // 100 high at offset 0, a caret from 110 to 130 passes 92, so the top becomes 130 + 8 - 100 =
    // 38.
    if (caret.y() < top + verticalInset)
        top = caret.y() - verticalInset;
    else if (caret.maxY() > top + height - verticalInset)
        top = caret.maxY() + verticalInset - height;
    top = std::clamp(top, 0.0, maximumContentOffset().y);
    if (top != offset.y)
        setContentOffset({offset.x, top});
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    double inner = std::max(width - 2 * horizontalInset, 1.0);
    return {width, std::ceil(TextEngine::measure(m_text, style(), inner).height) + 2 * verticalInset};
}

void TextView::setFrame(const Rect& frame) {
    double width = bounds().width();
    ScrollView::setFrame(frame);
    // The width decides how the text wraps, so a change of height alone needs no new measuring.
    if (bounds().width() != width)
        updateContentSize();
}

void TextView::setBounds(const Rect& bounds) {
    double width = this->bounds().width();
    ScrollView::setBounds(bounds);
    if (this->bounds().width() != width)
        updateContentSize();
}

void TextView::draw(GraphicsContext& context, const Rect&) {
    Rect area{horizontalInset, verticalInset, textWidth(), textHeight()};
    if (!m_text.empty())
        context.drawText(m_text, area, style());
    if (isEditing() && isCaretShown())
        fillCaret(context, caretRect());
}

void TextView::configure(const InterfaceAttributes& attributes) {
    ScrollView::configure(attributes);
    if (auto text = attributes.string("text"))
        setText(*text);
    if (auto font = attributes.font("font"))
        setFont(*font);
    if (auto color = attributes.color("textColor"))
        setTextColor(*color);
    if (auto alignment = attributes.textAlignment("textAlignment"))
        setTextAlignment(*alignment);
    if (auto editable = attributes.boolean("editable"))
        setEditable(*editable);
}

} // namespace ui
