/*
 * Shapes one line of text with Pango at construction, keeps its width and baseline converted from
 * Pango's units, and draws the finished layout through Cairo as often as asked.
 */
#include "platform/ui/TextLine.h"

#include "platform/ui/PangoFontSet.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace ui {

TextLine::TextLine(std::string_view text, const Font& font)
    : m_layout(pango_layout_new(detail::pangoLineContext())) {
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
    pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* description = detail::pangoDescription(font);
    pango_layout_set_font_description(m_layout, description);
    pango_font_description_free(description);
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    m_width = text.empty() ? 0 : static_cast<double>(logical.width) / PANGO_SCALE;
    m_baseline = static_cast<double>(pango_layout_get_baseline(m_layout)) / PANGO_SCALE;
}

TextLine::~TextLine() {
    g_object_unref(m_layout);
}

void TextLine::draw(cairo_t* cairo, const Color& color, Point origin) const {
    if (m_width <= 0)
        return;
    // Pango puts the layout's top left corner at the current point, so the baseline's depth is
    // taken off: a baseline of 12 and an origin at y 100 start the layout at 88.
    cairo_move_to(cairo, origin.x, origin.y - m_baseline);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    pango_cairo_show_layout(cairo, m_layout);
}

} // namespace ui
