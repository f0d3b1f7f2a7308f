/*
 * Holds one line of UTF-8 text with a byte caret, edits it from keys, typed text and touches, and
 * draws it. Typed text and deletions pass through replace, which asks the delegate, while setText
 * changes the text without asking. TextInput decides which input is being edited and runs the
 * caret's blinking. Drawing, scrolling and touches all measure through shown and textOrigin, so
 * the caret and the touched position match what is on screen, dots included. The caret must stay
 * on a character boundary no greater than the text's size.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/TextFieldDelegate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

constexpr double borderInset = 8;
const Color placeholderColor = Color::white(0.7);

} // namespace

TextField::TextField() {
    setUp();
}

TextField::TextField(const Rect& frame) : Control(frame) {
    setUp();
}

void TextField::setUp() {
    setClipsToBounds(true);
}

TextField::~TextField() = default;

TextField* TextField::editingField() {
    // The result is null both when nothing is being edited and when the input being edited is not
    // a TextField.
    return dynamic_cast<TextField*>(TextInput::editingInput());
}

void TextField::setText(std::string text) {
    // Line breaks and control characters are removed, so "a\nb" is stored as "ab" and the text
    // stays on one line.
    text = printable(text, false);
    // Compared after cleaning, so setting the same text again leaves the user's caret where it is.
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_caret = m_text.size();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    if (placeholder == m_placeholder)
        return;
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    if (font == m_font)
        return;
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    if (color == m_textColor)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style) {
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    setNeedsDisplay();
}

// Editing ----------------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
    // A field already being edited is not cleared again, its caret stays put and the delegate is
    // not asked.
    if (isEditing())
        return true;
    if (!isEnabled() || !window())
        return false;
    if (m_delegate && !m_delegate->shouldBeginEditing(*this))
        return false;
    // Delegate code runs below, both that of the input losing the editing and this field's own,
    // and it could drop the last reference to this field.
    auto keepAlive = shared_from_this();
    // Fails when the input being edited now refuses to stop; this field's text and caret are then
    // unchanged.
    if (!beginEditing())
        return false;
    // The text is cleared directly, so neither shouldChangeText nor ValueChanged is triggered.
    if (m_clearsOnBeginEditing)
        m_text.clear();
    m_caret = m_text.size();
    if (m_delegate)
        m_delegate->didBeginEditing(*this);
    return true;
}

bool TextField::delegateShouldEndEditing() {
    return !m_delegate || m_delegate->shouldEndEditing(*this);
}

void TextField::delegateDidEndEditing() {
    if (m_delegate)
        m_delegate->didEndEditing(*this);
}

void TextField::replace(TextRange range, const std::string& replacement) {
    // A refusal leaves text and caret untouched and sends no event.
    if (m_delegate && !m_delegate->shouldChangeText(*this, range, replacement))
        return;
    // The range counts bytes and must start within the text. With "abcd" and the caret at 2,
    // typing "X" replaces {2, 0} and gives "abXcd" with the caret at 3; Backspace instead replaces
    // {1, 1} with nothing and gives "acd" with the caret at 1.
    m_text.replace(range.location, range.length, replacement);
    m_caret = range.location + replacement.size();
    // This also asks for a redraw, so the new text appears without a call of its own.
    restartCaretBlink();
    // Sent last, so that receivers read the new text and caret.
    sendActionsForControlEvents(ValueChanged);
}

void TextField::insertText(std::string_view utf8) {
    std::string clean = printable(utf8, false);
    // Input made up only of control characters is dropped here, before the delegate is asked about
    // an empty change.
    if (isEditing() && !clean.empty())
        replace({m_caret, 0}, clean);
}

void TextField::pressKey(std::string_view name) {
    if (!isEditing())
        return;
    std::size_t caret = m_caret;
    // Backspace at the start and Delete at the end give no range; they match none of the names
    // below either, so they do nothing.
    if (auto deleted = deletion(name, m_text, caret)) {
        replace(*deleted, "");
    } else if (name == "Left" || name == "Right" || name == "Home" || name == "End") {
        m_caret = name == "Left"    ? previousBoundary(m_text, caret)
                  : name == "Right" ? nextBoundary(m_text, caret)
                  : name == "Home"  ? 0
                                    : m_text.size();
        restartCaretBlink();
    } else if (name == "Return" || name == "Keypad Enter") {
        // Even after shouldReturn agrees, resignFirstResponder still asks shouldEndEditing, which
        // can keep the field editing. Escape skips only the first question.
        if (!m_delegate || m_delegate->shouldReturn(*this))
            resignFirstResponder();
    } else if (name == "Escape") {
        resignFirstResponder();
    }
}

void TextField::didMoveToWindow() {
    // Outside a window the field cannot go on editing, so endEditing is called directly: the
    // delegate is told but cannot refuse.
    if (isEditing() && !window())
        endEditing();
}

// Layout and drawing -----------------------------------------------------------------------

Rect TextField::textRect() const {
    return m_borderStyle == BorderStyle::None ? bounds() : bounds().insetBy(borderInset, 0);
}

// The alignment is left at its default, Left, because textOrigin has already worked it out;
// setting it here as well could shift the text twice.
TextStyle TextField::style() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    style.lines = 1;
    style.lineBreak = LineBreakMode::Clip;
    style.shadowColor = std::nullopt;
    return style;
}

void TextField::setSecureTextEntry(bool secure) {
    if (secure == m_secureTextEntry)
        return;
    m_secureTextEntry = secure;
    setNeedsDisplay();
}

std::string TextField::shown(std::string_view text) const {
    if (!m_secureTextEntry)
        return std::string(text);
    std::string dots;
    // Steps by character, not by byte, so a two-byte "é" gives one dot.
    for (std::size_t at = 0; at < text.size(); at = nextBoundary(text, at))
        dots += "\u2022";
    return dots;
}

double TextField::shownWidthUpTo(std::size_t position) const {
    // The stored text is cut first and then turned into dots. A dot takes three bytes, so a
    // position in m_text would be wrong in the shown string.
    return m_font.sizeOfText(shown(std::string_view(m_text).substr(0, position))).width;
}

// Where the text starts: by its alignment when it fits, else scrolled so that the caret shows.
double TextField::textOrigin(double textWidth) const {
    Rect area = textRect();
    if (textWidth > area.width()) {
        if (!isEditing())
            return area.x();
        // Scrolls just far enough to keep the caret, 2 wide, inside the right edge. In an area 100
        // wide with the caret at 150 the shift is 100 - 2 - 150 = -52, putting the caret at 98.
        // With the caret at 30 the minimum gives 0 and the text starts at the left edge.
        double caretX = shownWidthUpTo(m_caret);
        return area.x() + std::min(0.0, area.width() - 2 - caretX);
    }
    switch (m_alignment) {
    case TextAlignment::Center:
        return area.midX() - textWidth / 2;
    case TextAlignment::Right:
        return area.maxX() - textWidth;
    case TextAlignment::Left:
        break;
    }
    return area.x();
}

void TextField::endTracking(const Touch& touch, const Event&) {
    Point point = touch.locationInView(this);
    // A touch lifted outside the field is ignored, as is one on a field that may not start
    // editing.
    if (!bounds().contains(point) || !becomeFirstResponder())
        return;
    // The caret goes to the character boundary nearest the touch.
    double origin = textOrigin(m_font.sizeOfText(shown(m_text)).width);
    std::size_t best = 0;
    double bestDistance = std::abs(point.x - origin);
    // Tries the boundary after each character against the one at the start. On a tie the earlier
    // boundary wins.
    for (std::size_t position = 0; position < m_text.size();) {
        position = nextBoundary(m_text, position);
        double x = origin + shownWidthUpTo(position);
        if (std::abs(point.x - x) < bestDistance) {
            bestDistance = std::abs(point.x - x);
            best = position;
        }
    }
    m_caret = best;
    restartCaretBlink();
}

Size TextField::sizeThatFits(Size size) const {
    // Keeps the offered width, or the current one when none is offered. The height is the line
    // height rounded up plus 8, but at least 31: a line of 20 gives 31, a line of 30.2 gives 39.
    return {size.width > 0 ? size.width : bounds().width(),
            std::max(31.0, std::ceil(m_font.lineHeight()) + 8)};
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    Rect area = bounds();
    switch (m_borderStyle) {
    case BorderStyle::RoundedRect:
        // The grey shape shows only as a rim one unit wide around the white one laid over it; the
        // inner radius is smaller by the same amount.
        context.fillRoundedRect(area, 6, Color::white(0.55));
        context.fillRoundedRect(area.insetBy(1, 1), 5, Color::whiteColor());
        break;
    case BorderStyle::Line:
        context.strokeRect(area, Color::white(0.3));
        break;
    case BorderStyle::Bezel:
        context.strokeRect(area, Color::white(0.4), 2);
        context.fillRect({area.x() + 2, area.y() + 2, area.width() - 4, 1}, Color::white(0.75));
        break;
    case BorderStyle::None:
        break;
    }
    Rect text = textRect();
    TextStyle look = style();
    bool showsPlaceholder = m_text.empty();
    // The placeholder is drawn as it is, even under secure entry.
    std::string drawn = showsPlaceholder ? m_placeholder : shown(m_text);
    if (showsPlaceholder)
        look.color = placeholderColor;
    double width = m_font.sizeOfText(drawn).width;
    double origin = textOrigin(width);
    context.save();
    // Cuts off scrolled text at the edges of the text area, so that it does not run over the
    // border.
    context.clipToRect(text);
    if (!drawn.empty())
        context.drawText(drawn, {origin, text.y(), std::ceil(width) + 4, text.height()}, look);
    if (isEditing() && isCaretShown()) {
        double caretX = std::round(origin + shownWidthUpTo(m_caret));
        // In an empty field the caret stands where the first typed character would go, not where
        // the placeholder starts: in a centred field that is the middle.
        if (showsPlaceholder)
            caretX = std::round(textOrigin(0));
        double lineHeight = m_font.lineHeight();
        fillCaret(context, {caretX, std::round(text.midY() - lineHeight / 2), 2, std::ceil(lineHeight)});
    }
    context.restore();
}

void TextField::configure(const InterfaceAttributes& attributes) {
    // An attribute that is not given leaves the field's present value alone.
    Control::configure(attributes);
    if (auto text = attributes.string("text"))
        setText(*text);
    if (auto placeholder = attributes.string("placeholder"))
        setPlaceholder(*placeholder);
    if (auto font = attributes.font("font"))
        setFont(*font);
    if (auto color = attributes.color("textColor"))
        setTextColor(*color);
    if (auto alignment = attributes.textAlignment("textAlignment"))
        setTextAlignment(*alignment);
    if (auto clears = attributes.boolean("clearsOnBeginEditing"))
        setClearsOnBeginEditing(*clears);
    if (auto secure = attributes.boolean("secureTextEntry"))
        setSecureTextEntry(*secure);
    if (auto border = attributes.string("borderStyle")) {
        static const std::array<std::pair<const char*, BorderStyle>, 4> names = {
            {{"none", BorderStyle::None},
             {"line", BorderStyle::Line},
             {"bezel", BorderStyle::Bezel},
             {"roundedRect", BorderStyle::RoundedRect}}};
        auto found =
            std::find_if(names.begin(), names.end(), [&](auto& each) { return *border == each.first; });
        // An unknown name is reported with the accepted ones, and the border style stays
        // unchanged.
        if (found == names.end())
            attributes.fail("borderStyle", "none, line, bezel or roundedRect");
        else
            setBorderStyle(found->second);
    }
}

} // namespace ui
