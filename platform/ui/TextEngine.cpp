/*
 * Measures, hit-tests and draws UTF-8 text by building a Pango layout for each call, reading or
 * painting it, and releasing it again. The one lasting state is a shared Engine, made on first
 * use, which holds the font map, the drawing contexts and the font options. A font name passes
 * through describe to become a Pango description, and makeLayout adds alignment, wrapping and
 * ellipsis from the style, so measuring, caret placement and drawing follow the same rules. Pango
 * counts in units of 1/PANGO_SCALE, so lengths are multiplied on the way in and divided on the way
 * out.
 */
#include "platform/ui/TextEngine.h"

#include "platform/ui/PangoFontSet.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <string>

namespace ui {
namespace {

// Owns the Pango and cairo objects that the functions below share; each is created once in the
// constructor and released once in the destructor.
struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    // Lines shaped once and drawn often (TextLine): a context no drawing ever updates, so that
    // drawing at another place never makes their shaping stale.
    PangoContext* lineContext = nullptr;
    cairo_font_options_t* options = nullptr;

    Engine() {
        // The FreeType kind gives a fontconfig-based map, which the PANGO_FC_FONT_MAP cast below
        // relies on.
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // The program's own font set, so that no font of the machine changes what is drawn.
        auto configFile = foundation::Bundle::main().pathForResource("fonts", "conf", "fonts");
        FcConfig* config = FcConfigCreate();
        // The steps run in order and stop at the first failure, so the font map only receives a
        // configuration that was parsed and whose fonts were scanned. After a failure the map
        // keeps its default configuration and text still draws.
        if (configFile &&
            FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile->c_str()), FcTrue) &&
            FcConfigBuildFonts(config)) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        } else {
            foundation::log(
                "fonts: the bundle's fonts/fonts.conf could not be loaded; using the machine's fonts");
        }
        // The font map took its own reference to the configuration, so this drops only the local
        // one; on the failure path it frees the configuration.
        FcConfigDestroy(config);

        options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // Hinting of outlines and metrics is off and glyph positions stay unrounded below, so that
        // advances remain fractional and text widths grow evenly with the font size. Both contexts
        // need the same settings, or lines shaped in one would measure differently from text laid
        // out in the other.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        context = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_font_options(context, options);
        pango_context_set_round_glyph_positions(context, FALSE);
        lineContext = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_font_options(lineContext, options);
        pango_context_set_round_glyph_positions(lineContext, FALSE);
    }

    ~Engine() {
        g_object_unref(context);
        g_object_unref(lineContext);
        g_object_unref(fontMap);
        cairo_font_options_destroy(options);
    }
    // A copy would release the same objects a second time.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

// Builds the Engine on the first call, so the font configuration is in place before any layout
// exists, and keeps it until the program exits.
Engine& engine() {
    static Engine shared;
    return shared;
}

// Maps the ending of a font name to the weight and slant it asks for.
struct StyleSuffix {
    const char* suffix;
    PangoWeight weight;
    PangoStyle style;
};

// Each suffix starts with its only dash, so a name can match at most one entry and the order does
// not matter: "X-BoldOblique" does not end with "-Bold" or "-Oblique".
constexpr StyleSuffix styleSuffixes[] = {
    {"-BoldOblique", PANGO_WEIGHT_BOLD, PANGO_STYLE_ITALIC},
    {"-BoldItalic", PANGO_WEIGHT_BOLD, PANGO_STYLE_ITALIC},
    {"-CondensedBold", PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
    {"-UltraLight", PANGO_WEIGHT_ULTRALIGHT, PANGO_STYLE_NORMAL},
    {"-Bold", PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
    {"-Oblique", PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},
    {"-Italic", PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},
    {"-Light", PANGO_WEIGHT_LIGHT, PANGO_STYLE_NORMAL},
    {"-Medium", PANGO_WEIGHT_MEDIUM, PANGO_STYLE_NORMAL},
};

// Splits a font name into family and style: "Sans-Bold" becomes family "Sans" in bold. A name with
// no listed suffix is used whole as the family, at normal weight and slant. The caller frees the
// result.
PangoFontDescription* describe(const Font& font) {
    std::string family = font.name();
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    PangoStyle style = PANGO_STYLE_NORMAL;
    for (const auto& entry : styleSuffixes) {
        // The name must be longer than the suffix, so that the family never becomes empty.
        if (family.size() > std::char_traits<char>::length(entry.suffix) && family.ends_with(entry.suffix)) {
            family.resize(family.size() - std::char_traits<char>::length(entry.suffix));
            weight = entry.weight;
            style = entry.style;
            break;
        }
    }
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, weight);
    pango_font_description_set_style(description, style);
    // An absolute size is not scaled by the screen's resolution, so a size of 17 is 17 units of
    // the drawing space (17 * 1024 in Pango units). Sizes below 1 are raised to 1.
    pango_font_description_set_absolute_size(description, std::max(font.pointSize(), 1.0) * PANGO_SCALE);
    return description;
}

// The wrapping modes and Clip give no ellipsis; makeLayout tells them apart itself.
PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// A layout of text for style within width (0: unbounded) and height (0: unbounded).
PangoLayout* makeLayout(PangoContext* context, std::string_view text, const TextStyle& style, double width,
                        double height) {
    PangoLayout* layout = pango_layout_new(context);
    // The length is given in bytes, so the text need not end in a null character.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* description = describe(style.font);
    pango_layout_set_font_description(layout, description);
    // The layout keeps its own copy of the description.
    pango_font_description_free(description);
    switch (style.alignment) {
    case TextAlignment::Left:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::Right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }
    if (style.lines == 1) {
        // One line: shortened with an ellipsis, or clipped (laid out unbounded, aligned by hand).
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        PangoEllipsizeMode ellipsize = ellipsizeMode(style.lineBreak);
        // The width is set only together with an ellipsis. Otherwise it stays at -1, which stops
        // Pango from wrapping the line and tells draw to align it by hand.
        if (width > 0 && ellipsize != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_ellipsize(layout, ellipsize);
        }
        // The caller owns the layout and releases it with g_object_unref.
        return layout;
    }
    if (width > 0)
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Word wrapping falls back to breaking inside a word when the word alone is wider than the
    // line.
    pango_layout_set_wrap(layout, style.lineBreak == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR
                                                                                  : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = ellipsizeMode(style.lineBreak);
    if (style.lines > 1) {
        // A negative height is a limit in lines per paragraph: -3 allows three. Pango obeys it
        // only when an ellipsis mode is set, hence the fallback to an ellipsis at the end for the
        // wrapping and clipping modes.
        pango_layout_set_height(layout, -style.lines);
        pango_layout_set_ellipsize(layout,
                                   ellipsize == PANGO_ELLIPSIZE_NONE ? PANGO_ELLIPSIZE_END : ellipsize);
    } else if (height > 0 && ellipsize != PANGO_ELLIPSIZE_NONE) {
        // With no line limit, a truncating style is cut to the lines that fit the height. Only
        // draw passes a height, so measure reports the full height of such a text.
        pango_layout_set_height(layout, static_cast<int>(height * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, ellipsize);
    }
    return layout;
}

// Uses the logical rectangle, which covers advances and line heights, rather than the ink, so
// spaces count and the height does not depend on which letters occur.
Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
}

} // namespace

Size TextEngine::measure(std::string_view text, const TextStyle& style, double width) {
    PangoLayout* layout = makeLayout(engine().context, text, style, width, 0);
    Size size = layoutSize(layout);
    g_object_unref(layout);
    // Wrapped text never reports more than the width it was given. A single clipped line keeps its
    // natural width, which may be larger, so callers can tell that it does not fit.
    if (width > 0 && style.lines != 1)
        size.width = std::min(size.width, width);
    return size;
}

Rect TextEngine::caretRect(std::string_view text, const TextStyle& style, double width, std::size_t index) {
    PangoLayout* layout = makeLayout(engine().context, text, style, width, 0);
    PangoRectangle strong;
    // An index past the end gives the caret after the last character. Only the strong caret is
    // used, the one for text in the paragraph's main direction.
    pango_layout_get_cursor_pos(layout, static_cast<int>(std::min(index, text.size())), &strong, nullptr);
    g_object_unref(layout);
    return {static_cast<double>(strong.x) / PANGO_SCALE, static_cast<double>(strong.y) / PANGO_SCALE, 0,
            static_cast<double>(strong.height) / PANGO_SCALE};
}

std::size_t TextEngine::indexAtPoint(std::string_view text, const TextStyle& style, double width,
                                     Point point) {
    PangoLayout* layout = makeLayout(engine().context, text, style, width, 0);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout, static_cast<int>(point.x * PANGO_SCALE),
                             static_cast<int>(point.y * PANGO_SCALE), &index, &trailing);
    // Past the middle of a character: the boundary after it.
    const char* start = pango_layout_get_text(layout);
    // The index is the first byte of the cluster under the point, and trailing is 0 or the number
    // of characters in that cluster. For an "e" with a combining accent, trailing is 2 past the
    // middle, so the loop steps over both. It also stops at the terminating null.
    const char* at = start + index;
    for (; trailing > 0 && *at; --trailing)
        at = g_utf8_next_char(at);
    std::size_t found = static_cast<std::size_t>(at - start);
    g_object_unref(layout);
    return std::min(found, text.size());
}

void TextEngine::draw(cairo_t* cairo, std::string_view text, const TextStyle& style, const Rect& rect) {
    if (text.empty() || rect.isEmpty())
        return;
    Engine& shared = engine();
    // Brings the context in line with the transformation and surface of this cairo target. It
    // comes before makeLayout so that the layout is shaped for the place where it is drawn.
    pango_cairo_update_context(cairo, shared.context);
    PangoLayout* layout = makeLayout(shared.context, text, style, rect.width(), rect.height());
    Size size = layoutSize(layout);
    double x = rect.x();
    // A layout without a width is aligned here; with a width Pango aligns it.
    if (pango_layout_get_width(layout) < 0) {
        if (style.alignment == TextAlignment::Center)
            x += (rect.width() - size.width) / 2;
        else if (style.alignment == TextAlignment::Right)
            x += rect.width() - size.width;
    }
    // Text lower than rect is centred (20 high in 40 starts 10 down); taller text starts at the
    // top edge, so its first line stays visible and the bottom is clipped.
    double y = rect.y() + std::max((rect.height() - size.height) / 2, 0.0);

    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cairo);
    // The shadow is the same layout painted first at an offset, so that the text covers it.
    if (style.shadowColor && !style.shadowColor->isClear()) {
        const Color& shadow = *style.shadowColor;
        cairo_move_to(cairo, x + style.shadowOffset.width, y + style.shadowOffset.height);
        cairo_set_source_rgba(cairo, shadow.red, shadow.green, shadow.blue, shadow.alpha);
        pango_cairo_show_layout(cairo, layout);
    }
    cairo_move_to(cairo, x, y);
    cairo_set_source_rgba(cairo, style.color.red, style.color.green, style.color.blue, style.color.alpha);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    g_object_unref(layout);
}

namespace detail {

// The context stays owned by the Engine; callers must not release it or update it from a cairo
// target.
PangoContext* pangoLineContext() {
    return engine().lineContext;
}

// Gives lines shaped elsewhere the same name rules as the layouts here. The caller frees the
// result.
PangoFontDescription* pangoDescription(const Font& font) {
    return describe(font);
}

} // namespace detail

FontMetrics TextEngine::metrics(const Font& font) {
    Engine& shared = engine();
    PangoFontDescription* description = describe(font);
    // Passing no language takes the one set on the context.
    PangoFontMetrics* measured = pango_context_get_metrics(shared.context, description, nullptr);
    pango_font_description_free(description);
    FontMetrics result;
    result.ascent = static_cast<double>(pango_font_metrics_get_ascent(measured)) / PANGO_SCALE;
    result.descent = static_cast<double>(pango_font_metrics_get_descent(measured)) / PANGO_SCALE;
    pango_font_metrics_unref(measured);
    result.lineHeight = result.ascent + result.descent;
    // The height of a lower-case "x" drawn in the font.
    PangoLayout* layout = pango_layout_new(shared.context);
    pango_layout_set_text(layout, "x", 1);
    description = describe(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Here the ink rectangle is wanted: the logical one would give the height of the whole line
    // instead of the letter's.
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    g_object_unref(layout);
    result.xHeight = static_cast<double>(ink.height) / PANGO_SCALE;
    return result;
}

std::string TextEngine::resolvedFamily(const Font& font) {
    Engine& shared = engine();
    PangoFontDescription* description = describe(font);
    PangoFont* loaded = pango_font_map_load_font(shared.fontMap, shared.context, description);
    pango_font_description_free(description);
    // An empty string means that no font could be loaded.
    if (!loaded)
        return {};
    // Describes the font that was loaded, not the one asked for, so a substitution by fontconfig
    // shows in the family.
    PangoFontDescription* chosen = pango_font_describe(loaded);
    std::string family =
        pango_font_description_get_family(chosen) ? pango_font_description_get_family(chosen) : "";
    // Lets a caller see whether a bold face was found: a bold match in family "Sans" gives "Sans
    // Bold".
    if (pango_font_description_get_weight(chosen) >= PANGO_WEIGHT_BOLD)
        family += " Bold";
    pango_font_description_free(chosen);
    g_object_unref(loaded);
    return family;
}

} // namespace ui
