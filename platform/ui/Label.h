#pragma once

#include "platform/ui/TextContent.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// Shows a text: font, colour, optional shadow, alignment, a number of lines (0: as many
// as fit), and on one line optionally a font shrunk to fit the width. The text is centred
// vertically. Takes no touches unless told; its background is clear unless set.
class Label : public View, public TextContent {
public:
    std::string_view kind() const override { return "label"; }
    Label();
    explicit Label(const Rect& frame);

    std::string text() const override { return m_text; }
    void setText(std::string text) override;
    const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    const std::optional<Color>& shadowColor() const { return m_style.shadowColor; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return m_style.shadowOffset; }
    void setShadowOffset(Size offset);
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return m_style.lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    int numberOfLines() const { return m_style.lines; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const std::optional<Color>& highlightedTextColor() const { return m_highlightedColor; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The font the text is drawn in now: the font, or a smaller one that fits the width.
    Font fittedFont() const;
    // The same for a given width.
    Font fittedFont(double width) const;

    std::string displayedText() const override { return m_text; }
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    std::string m_text;
    TextStyle m_style;
    bool m_adjustsFontSize = false;
    double m_minimumFontSize = 8;
    bool m_highlighted = false;
    std::optional<Color> m_highlightedColor;
    bool m_enabled = true;
};

} // namespace ui
