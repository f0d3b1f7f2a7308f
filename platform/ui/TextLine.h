#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <string_view>

struct _cairo;
using cairo_t = struct _cairo;
typedef struct _PangoLayout PangoLayout;

namespace ui {

// One line of text in a font, shaped once and then measured and drawn as often as needed, in
// the program's font set as TextEngine draws text: for layout done elsewhere (the web
// view's), which places words itself. Main thread only.
class TextLine {
public:
    TextLine(std::string_view text, const Font& font);
    ~TextLine();
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    // The advance width of the line.
    double width() const { return m_width; }
    // Draws the line with its baseline starting at origin.
    void draw(cairo_t* cairo, const Color& color, Point origin) const;

private:
    PangoLayout* m_layout;
    double m_width;
    double m_baseline;
};

} // namespace ui
