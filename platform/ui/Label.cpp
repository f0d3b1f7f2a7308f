/*
 * Keeps a text with its style and draws it into the view's bounds. The setters compare first and
 * ask for a redraw only when the value differs; they leave the frame alone, so whoever changes the
 * text or font must resize the label if needed. Drawing and measuring both work on a copy of the
 * style whose font comes from fittedFont, which leaves the stored font as it was set.
 */
#include "platform/ui/Label.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/InterfaceAttributes.h"

#include <cmath>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    if (font == m_style.font)
        return;
    m_style.font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    if (color == m_style.color)
        return;
    m_style.color = color;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
    if (color == m_style.shadowColor)
        return;
    m_style.shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    if (offset == m_style.shadowOffset)
        return;
    m_style.shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == m_style.alignment)
        return;
    m_style.alignment = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == m_style.lineBreak)
        return;
    m_style.lineBreak = mode;
    setNeedsDisplay();
}

// A negative count is stored as 0, so -1 means the same as 0.
void Label::setNumberOfLines(int lines) {
    if (lines == m_style.lines)
        return;
    m_style.lines = std::max(lines, 0);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == m_adjustsFontSize)
        return;
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
    if (size == m_minimumFontSize)
        return;
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    if (color == m_highlightedColor)
        return;
    m_highlightedColor = color;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

Font Label::fittedFont() const {
    return fittedFont(bounds().width());
}

// Shrinks only a single line of non-empty text with adjusting turned on. With a 20 point font and
// a minimum of 8 it measures at 20, 19 and so on down to 9 and takes the first size that fits.
Font Label::fittedFont(double width) const {
    if (!m_adjustsFontSize || m_style.lines != 1 || m_text.empty())
        return m_style.font;
    // Whole points downwards, as far as the minimum.
    for (double size = m_style.font.pointSize(); size > m_minimumFontSize; size -= 1) {
        Font candidate = m_style.font.withSize(size);
        if (candidate.sizeOfText(m_text).width <= width)
            return candidate;
    }
    // The minimum is returned unmeasured, so the text may still be too wide at it. A minimum of 0
    // or less ends at 1 point.
    return m_style.font.withSize(std::max(m_minimumFontSize, 1.0));
}

Size Label::sizeThatFits(Size size) const {
    TextStyle style = m_style;
    // Fitted to the width asked about, not to the label's present one (a label not laid out
    // yet is 0 wide, which would ask for the smallest font).
    style.font = size.width > 0 ? fittedFont(size.width) : fittedFont();
    // A single line is measured with width 0 in place of the width asked about, which has already
    // had its say in the choice of font.
    double width = m_style.lines == 1 ? 0 : size.width;
    Size text = TextEngine::measure(m_text, style, width);
    // Rounded up so that a frame of this size is not a fraction too small: 57.2 x 17.1 becomes 58
    // x 18.
    return {std::ceil(text.width), std::ceil(text.height)};
}

void Label::draw(GraphicsContext& context, const Rect&) {
    if (m_text.empty())
        return;
    TextStyle style = m_style;
    style.font = fittedFont();
    if (m_highlighted && m_highlightedColor)
        style.color = *m_highlightedColor;
    // Dimming comes after the highlight colour is chosen, so it applies to that one too. It scales
    // the colour's own alpha: 1 becomes 0.44 and 0.5 becomes 0.22.
    if (!m_enabled)
        style.color = style.color.withAlpha(style.color.alpha * 0.44);
    context.drawText(m_text, bounds(), style);
}

// A key the file leaves out keeps the label's present value. Values go through the setters, so
// their checks hold for loaded labels as well.
void Label::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    if (auto text = attributes.string("text"))
        setText(*text);
    if (auto font = attributes.font("font"))
        setFont(*font);
    if (auto color = attributes.color("textColor"))
        setTextColor(*color);
    if (auto color = attributes.color("shadowColor"))
        setShadowColor(*color);
    if (auto offset = attributes.size("shadowOffset"))
        setShadowOffset(*offset);
    if (auto alignment = attributes.textAlignment("textAlignment"))
        setTextAlignment(*alignment);
    if (auto mode = attributes.lineBreakMode("lineBreakMode"))
        setLineBreakMode(*mode);
    if (auto lines = attributes.integer("numberOfLines"))
        setNumberOfLines(*lines);
    if (auto adjusts = attributes.boolean("adjustsFontSizeToFitWidth"))
        setAdjustsFontSizeToFitWidth(*adjusts);
    if (auto size = attributes.number("minimumFontSize"))
        setMinimumFontSize(*size);
    if (auto color = attributes.color("highlightedTextColor"))
        setHighlightedTextColor(*color);
}

} // namespace ui
