#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <optional>
#include <string_view>

struct _cairo;
using cairo_t = struct _cairo;

namespace ui {

enum class TextAlignment { Left, Center, Right };

// How text that does not fit is cut: wrapped at words or characters, clipped, or shortened
// with an ellipsis at its head, middle or tail.
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How a block of text is laid out and drawn.
struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    int lines = 1; // 0: as many as needed
    std::optional<Color> shadowColor;
    Size shadowOffset{0, -1};
};

// The vertical measures of a font, in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
    double xHeight = 0;
};

// Text measuring and drawing with Pango over the program's own fontconfig set (the bundle's
// "fonts/fonts.conf"), which is loaded before Pango first runs. Main thread only.
class TextEngine {
public:
    // The size of text laid out with style within width (0: unbounded).
    static Size measure(std::string_view text, const TextStyle& style, double width);
    // The caret before the byte at index (a character boundary) of text laid out with style
    // within width: its x, the top of its line and the line's height, from the text's top left.
    static Rect caretRect(std::string_view text, const TextStyle& style, double width, std::size_t index);
    // The character boundary nearest point (from the text's top left) in the same layout.
    static std::size_t indexAtPoint(std::string_view text, const TextStyle& style, double width, Point point);
    // Draws text into rect with style, centred vertically in rect as a label does.
    static void draw(cairo_t* cairo, std::string_view text, const TextStyle& style, const Rect& rect);
    // The vertical measures of font, for lines placed by layout done elsewhere (TextLine).
    static FontMetrics metrics(const Font& font);
    // The family that fontconfig chose for a font name (for checks).
    static std::string resolvedFamily(const Font& font);
};

} // namespace ui
