/*
 * Answers litehtml's callbacks for one page: it measures and paints text, backgrounds, borders and
 * list markers, and supplies pictures and style sheets. The font handle given to litehtml is the
 * address of a LoadedFont owned by m_fonts, so it is good until delete_font. Painting callbacks
 * start with beginDrawing, which saves Cairo's state and applies the clips in m_clips, and must
 * end with cairo_restore. References in the page go through resolved first; pictures are then
 * asked of m_pictures, while style sheets must also pass fileInside.
 */
#include "platform/ui/web/WebContainer.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebPictures.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

namespace ui::web {
namespace {

// 1,048,576 bytes, the limit import_css hands to the file read.
constexpr std::size_t maximumStyleSheetSize = 1 << 20;

cairo_t* cairoOf(litehtml::uint_ptr hdc) {
    return reinterpret_cast<cairo_t*>(hdc);
}

Color colorOf(const litehtml::web_color& color) {
    return Color::rgba(color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

void setSource(cairo_t* cairo, const litehtml::web_color& color) {
    cairo_set_source_rgba(cairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
}

// The font name TextEngine reads for a CSS family list, weight and style: the families
// without quotes, then the style suffix ("Helvetica,sans-serif-Bold").
std::string fontName(const char* faceName, int weight, litehtml::font_style style) {
    std::string families;
    for (const char* c = faceName ? faceName : ""; *c; ++c) {
        if (*c != '"' && *c != '\'')
            families += *c;
    }
    // A null name, an empty one or one made only of quotes ends up here.
    if (families.empty())
        families = "Helvetica";
    bool italic = style == litehtml::fontStyleItalic;
    // Weights from 600 up are bold, 300 and below light, and those between get no suffix. Slant is
    // tested before light, so 300 italic gives "-Oblique" alone. For example "'Open Sans',serif"
    // at 700 italic becomes "Open Sans,serif-BoldOblique".
    if (weight >= 600)
        return families + (italic ? "-BoldOblique" : "-Bold");
    if (italic)
        return families + "-Oblique";
    if (weight <= 300)
        return families + "-Light";
    return families;
}

// A rectangle with rounded corners as a path.
void roundedPath(cairo_t* cairo, const litehtml::position& box, const litehtml::border_radiuses& radius) {
    double x = box.x, y = box.y, w = box.width, h = box.height;
    // A quarter ellipse about (cx, cy) from angle start (in half turns).
    auto corner = [&](double cx, double cy, double rx, double ry, double start) {
        // The scale turns a unit circle into the ellipse. Cairo's path is not part of the saved
        // state, so the arc stays in the path after the restore while the scale does not leak into
        // later drawing.
        cairo_save(cairo);
        cairo_translate(cairo, cx, cy);
        cairo_scale(cairo, rx, ry);
        cairo_arc(cairo, 0, 0, 1, start * M_PI, (start + 0.5) * M_PI);
        cairo_restore(cairo);
    };
    // Starts a separate outline, so the first arc is not joined by a line to whatever the path
    // already holds; draw_borders puts two outlines in one path.
    cairo_new_sub_path(cairo);
    double tlx = radius.top_left_x, tly = radius.top_left_y, trx = radius.top_right_x,
           try_ = radius.top_right_y;
    double brx = radius.bottom_right_x, bry = radius.bottom_right_y, blx = radius.bottom_left_x,
           bly = radius.bottom_left_y;
    // The corners go clockwise from the top left, where the arc runs from 1 (pointing left) to 1.5
    // (pointing up). cairo_arc first draws a line from the current point to its start, which gives
    // the straight edges. Both radii must be above zero, because a scale by zero is an error in
    // Cairo.
    if (tlx > 0 && tly > 0)
        corner(x + tlx, y + tly, tlx, tly, 1);
    else
        cairo_move_to(cairo, x, y);
    if (trx > 0 && try_ > 0)
        corner(x + w - trx, y + try_, trx, try_, 1.5);
    else
        cairo_line_to(cairo, x + w, y);
    if (brx > 0 && bry > 0)
        corner(x + w - brx, y + h - bry, brx, bry, 0);
    else
        cairo_line_to(cairo, x + w, y + h);
    if (blx > 0 && bly > 0)
        corner(x + blx, y + h - bly, blx, bly, 0.5);
    else
        cairo_line_to(cairo, x, y + h);
    cairo_close_path(cairo);
}

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool hasRadius(const litehtml::border_radiuses& radius) {
    return radius.top_left_x > 0 || radius.top_right_x > 0 || radius.bottom_right_x > 0 ||
           radius.bottom_left_x > 0;
}

} // namespace

// Looks the text up without building a string, and shapes it only on a miss. The map holds
// pointers to the lines, so a returned reference stays good while other words are added, until the
// font is deleted.
const TextLine& WebContainer::LoadedFont::line(std::string_view text) {
    auto found = lines.find(text);
    if (found == lines.end())
        found = lines.emplace(std::string(text), std::make_unique<TextLine>(text, font)).first;
    return *found->second;
}

WebContainer::WebContainer(std::string pageAddress, std::filesystem::path baseFolder, WebPictures& pictures)
    : m_pageAddress(std::move(pageAddress)), m_baseFolder(std::move(baseFolder)), m_pictures(pictures) {}

WebContainer::~WebContainer() = default;

litehtml::uint_ptr WebContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                             litehtml::font_style italic, unsigned int decoration,
                                             litehtml::font_metrics* fm) {
    // A size below 1 is raised to 1.
    auto loaded = std::make_unique<LoadedFont>(
        LoadedFont{Font(fontName(faceName, weight, italic), std::max(size, 1)), decoration, {}, {}});
    loaded->metrics = TextEngine::metrics(loaded->font);
    if (fm) {
        fm->ascent = static_cast<int>(std::lround(loaded->metrics.ascent));
        fm->height = static_cast<int>(std::lround(loaded->metrics.ascent + loaded->metrics.descent));
        // Taken as the difference of rounded values so that ascent and descent add up to height
        // exactly. With ascent 11.4 and descent 3.3, height is 15, ascent 11 and descent 4, where
        // rounding 3.3 alone would lose a pixel.
        fm->descent = fm->height - fm->ascent;
        fm->x_height = static_cast<int>(std::lround(loaded->metrics.xHeight));
        // Spaces need drawing only for decorated text, so that the line runs on between words.
        fm->draw_spaces =
            (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough |
                           litehtml::font_decoration_overline)) != 0;
    }
    // Each font has its own allocation, so the handle stays good when the vector grows or other
    // fonts are erased.
    m_fonts.push_back(std::move(loaded));
    return reinterpret_cast<litehtml::uint_ptr>(m_fonts.back().get());
}

// Frees the font together with its shaped lines. A handle that is not in m_fonts removes nothing.
void WebContainer::delete_font(litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<LoadedFont*>(hFont);
    std::erase_if(m_fonts, [font](const auto& loaded) { return loaded.get() == font; });
}

// Measures with the same cached line draw_text paints, so a word is shaped once for layout and
// drawing. The width is rounded to a whole pixel because litehtml lays out in integers.
int WebContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<LoadedFont*>(hFont);
    if (!font || !text)
        return 0;
    return static_cast<int>(std::lround(font->line(text).width()));
}

void WebContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                             litehtml::web_color color, const litehtml::position& pos) {
    auto* font = reinterpret_cast<LoadedFont*>(hFont);
    if (!font || !text)
        return;
    cairo_t* cairo = cairoOf(hdc);
    beginDrawing(cairo);
    // Rounded just as in create_font, so the baseline falls where litehtml's layout put it.
    double ascent = std::lround(font->metrics.ascent);
    double height = std::lround(font->metrics.ascent + font->metrics.descent);
    double descent = height - ascent;
    // A box taller than the font (a list's marker in its line) holds the text in its middle,
    // as a line holds its text between equal halves of the leading.
    double baseline = pos.top() + ascent + std::max(0.0, std::floor((pos.height - height) / 2));
    font->line(text).draw(cairo, colorOf(color), {static_cast<double>(pos.x), baseline});

    if (font->decoration != litehtml::font_decoration_none) {
        // A sixteenth of the font size, but at least one unit: size 12 gives 1, size 40 gives 3.
        double thickness = std::max(1.0, std::round(font->font.pointSize() / 16));
        auto line = [&](double y) {
            cairo_rectangle(cairo, pos.x, y, pos.width, thickness);
            setSource(cairo, color);
            cairo_fill(cairo);
        };
        // The decorations are bit flags, so one text can have several of these lines. The
        // underline sits a third of the descent below the baseline, at least 1: a descent of 6
        // puts it 2 below.
        if (font->decoration & litehtml::font_decoration_underline)
            line(baseline + std::max(1.0, descent / 3));
        if (font->decoration & litehtml::font_decoration_linethrough)
            line(baseline - font->metrics.xHeight / 2);
        if (font->decoration & litehtml::font_decoration_overline)
            line(pos.top());
    }
    cairo_restore(cairo);
}

// 96 pixels to 72 points: 12 points become 16 pixels, and 10 points become 13.
int WebContainer::pt_to_px(int pt) const {
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

int WebContainer::get_default_font_size() const {
    return 16;
}

const litehtml::tchar_t* WebContainer::get_default_font_name() const {
    return "Helvetica";
}

void WebContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    cairo_t* cairo = cairoOf(hdc);
    beginDrawing(cairo);
    const litehtml::position& box = marker.pos;
    if (!marker.image.empty()) {
        if (auto picture = image(marker.image.c_str(), marker.baseurl)) {
            // Moves the origin to the box and scales picture pixels to fit it: a picture 32 pixels
            // wide in a box 8 wide is scaled by 0.25.
            cairo_translate(cairo, box.x, box.y);
            cairo_scale(cairo, static_cast<double>(box.width) / picture->pixelWidth(),
                        static_cast<double>(box.height) / picture->pixelHeight());
            cairo_set_source_surface(cairo, picture->cairoSurface(), 0, 0);
            cairo_paint(cairo);
        }
        // Runs whether or not a picture was found, since the state saved by beginDrawing must be
        // restored on this early return too. Without a picture no marker is drawn.
        cairo_restore(cairo);
        return;
    }
    setSource(cairo, marker.color);
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        cairo_set_line_width(cairo, 1);
        // The radius is half a unit short so that the outer edge of the 1-wide stroke stays within
        // the box: a box 7 wide gets radius 3. It never falls below 0.5.
        cairo_arc(cairo, box.x + box.width / 2.0, box.y + box.height / 2.0,
                  std::max(box.width / 2.0 - 0.5, 0.5), 0, 2 * M_PI);
        cairo_stroke(cairo);
        break;
    case litehtml::list_style_type_square:
        cairo_rectangle(cairo, box.x, box.y, box.width, box.height);
        cairo_fill(cairo);
        break;
    // Any other marker type that arrives here is drawn as a filled disc.
    default:
        cairo_arc(cairo, box.x + box.width / 2.0, box.y + box.height / 2.0, box.width / 2.0, 0, 2 * M_PI);
        cairo_fill(cairo);
        break;
    }
    cairo_restore(cairo);
}

void WebContainer::beginDrawing(cairo_t* cairo) const {
    cairo_save(cairo);
    // cairo_clip intersects with the clip already in force, so what remains is the overlap of all
    // the rectangles and their order does not matter. It also clears the path, leaving the caller
    // an empty one.
    for (const Rect& clip : m_clips) {
        cairo_rectangle(cairo, clip.x(), clip.y(), clip.width(), clip.height());
        cairo_clip(cairo);
    }
}

std::string WebContainer::resolved(const litehtml::tchar_t* reference,
                                   const litehtml::tchar_t* baseurl) const {
    // A null or empty base means the page itself. A style sheet's address comes in as the base for
    // what the sheet names, so its pictures resolve from the sheet's folder.
    std::string_view base = baseurl && *baseurl ? std::string_view(baseurl) : std::string_view(m_pageAddress);
    return resolveAddress(reference ? reference : "", base);
}

std::shared_ptr<Image> WebContainer::image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) {
    return m_pictures.picture(resolved(src, baseurl), m_baseFolder);
}

void WebContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    image(src, baseurl);
}

// Layout gets the picture's size(), while drawing scales by its pixel counts, so the two may
// differ. With no picture the size is 0 by 0.
void WebContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                  litehtml::size& sz) {
    if (auto picture = image(src, baseurl)) {
        sz.width = static_cast<int>(std::lround(picture->size().width));
        sz.height = static_cast<int>(std::lround(picture->size().height));
    } else {
        sz.width = 0;
        sz.height = 0;
    }
}

void WebContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    cairo_t* cairo = cairoOf(hdc);
    beginDrawing(cairo);
    // This clip holds for both colour and picture, so neither paints past the rounded corners.
    roundedPath(cairo, bg.clip_box, bg.border_radius);
    cairo_clip(cairo);
    if (bg.color.alpha > 0) {
        setSource(cairo, bg.color);
        cairo_paint(cairo);
    }
    std::shared_ptr<Image> picture = bg.image.empty() ? nullptr : image(bg.image.c_str(), bg.baseurl.c_str());
    // The sizes are divisors below, so a zero size must not get through.
    if (picture && bg.image_size.width > 0 && bg.image_size.height > 0) {
        double width = bg.image_size.width, height = bg.image_size.height;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture->cairoSurface());
        cairo_matrix_t matrix;
        // A pattern matrix maps from the page to the picture, the reverse of a drawing transform.
        // The translation applies first: for a picture 200 pixels wide shown 100 wide at position
        // 10, page x 60 becomes (60 - 10) * 2 = pixel 100.
        cairo_matrix_init_scale(&matrix, picture->pixelWidth() / width, picture->pixelHeight() / height);
        cairo_matrix_translate(&matrix, -bg.position_x, -bg.position_y);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_pattern_set_extend(pattern, bg.repeat == litehtml::background_repeat_no_repeat
                                              ? CAIRO_EXTEND_NONE
                                              : CAIRO_EXTEND_REPEAT);
        const litehtml::position& box = bg.clip_box;
        double x = box.x, y = box.y, w = box.width, h = box.height;
        // CAIRO_EXTEND_REPEAT tiles both ways, so the filled rectangle is what limits the repeat.
        // For repeat-x it keeps the clip box's full width but is one picture high, which leaves a
        // single row; full repeat fills the whole box.
        switch (bg.repeat) {
        case litehtml::background_repeat_no_repeat:
            x = bg.position_x, y = bg.position_y, w = width, h = height;
            break;
        case litehtml::background_repeat_repeat_x:
            y = bg.position_y, h = height;
            break;
        case litehtml::background_repeat_repeat_y:
            x = bg.position_x, w = width;
            break;
        default:
            break;
        }
        cairo_rectangle(cairo, x, y, w, h);
        cairo_set_source(cairo, pattern);
        cairo_fill(cairo);
        // Drops the reference from the creation; the context holds its own while the pattern is
        // its source.
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cairo);
}

void WebContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                const litehtml::position& draw_pos, bool) {
    cairo_t* cairo = cairoOf(hdc);
    beginDrawing(cairo);
    auto visible = [](const litehtml::border& border) {
        return border.width > 0 && border.style != litehtml::border_style_none &&
               border.style != litehtml::border_style_hidden;
    };
    const litehtml::position& box = draw_pos;
    // One ring can stand for four sides only when their widths and colours are all equal.
    bool uniform = visible(borders.left) && borders.left.width == borders.top.width &&
                   borders.left.width == borders.right.width && borders.left.width == borders.bottom.width &&
                   sameColor(borders.left.color, borders.top.color) &&
                   sameColor(borders.left.color, borders.right.color) &&
                   sameColor(borders.left.color, borders.bottom.color);
    if (uniform && hasRadius(borders.radius)) {
        // One rounded ring: the outer edge minus the inner one.
        roundedPath(cairo, box, borders.radius);
        litehtml::position inner = box;
        int w = borders.left.width;
        // A border of 2 on a box of 100 by 40 leaves an inner box of 96 by 36, and an outer radius
        // of 8 becomes 6 inside, which keeps the ring equally thick round the corners. Radii
        // smaller than the border become 0, a square inner corner.
        inner.x += w, inner.y += w, inner.width -= 2 * w, inner.height -= 2 * w;
        litehtml::border_radiuses innerRadius = borders.radius;
        for (int* r : {&innerRadius.top_left_x, &innerRadius.top_left_y, &innerRadius.top_right_x,
                       &innerRadius.top_right_y, &innerRadius.bottom_right_x, &innerRadius.bottom_right_y,
                       &innerRadius.bottom_left_x, &innerRadius.bottom_left_y})
            *r = std::max(*r - w, 0);
        // When the borders meet in the middle there is no inner outline, and the fill covers the
        // whole box.
        if (inner.width > 0 && inner.height > 0)
            roundedPath(cairo, inner, innerRadius);
        // Both outlines run clockwise, so the default winding rule would fill the middle as well.
        // Even-odd leaves it open.
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        setSource(cairo, borders.left.color);
        cairo_fill(cairo);
    } else {
        // Each visible side is a solid rectangle, whatever its line style. The sides overlap at
        // the corners, where the left and right bands, painted last, cover the top and bottom
        // ones.
        auto band = [&](const litehtml::border& border, double x, double y, double w, double h) {
            if (!visible(border))
                return;
            setSource(cairo, border.color);
            cairo_rectangle(cairo, x, y, w, h);
            cairo_fill(cairo);
        };
        band(borders.top, box.x, box.y, box.width, borders.top.width);
        band(borders.bottom, box.x, box.bottom() - borders.bottom.width, box.width, borders.bottom.width);
        band(borders.left, box.x, box.y, borders.left.width, box.height);
        band(borders.right, box.right() - borders.right.width, box.y, borders.right.width, box.height);
    }
    cairo_restore(cairo);
}

void WebContainer::set_caption(const litehtml::tchar_t* caption) {
    m_title = caption ? caption : "";
}

// A page cannot move its own base: addresses keep resolving inside the base folder.
void WebContainer::set_base_url(const litehtml::tchar_t*) {}

void WebContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// Taps are hit-tested by the view itself.
void WebContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void WebContainer::set_cursor(const litehtml::tchar_t*) {}

void WebContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // GLib's case functions need valid UTF-8, so other text is left as it is.
    if (text.empty() || !g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr))
        return;
    gchar* changed = nullptr;
    switch (tt) {
    case litehtml::text_transform_uppercase:
        changed = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
        break;
    case litehtml::text_transform_lowercase:
        changed = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
        break;
    case litehtml::text_transform_capitalize: {
        // The first letter of the word (litehtml hands words one at a time).
        const gchar* rest = g_utf8_next_char(text.c_str());
        // The upper case of one letter can be longer than the letter ("ß" gives "SS"), so the
        // result is joined to the rest instead of written in place.
        gchar* first = g_utf8_strup(text.c_str(), rest - text.c_str());
        // rest points into text's own buffer; the joined string is complete before text is
        // replaced.
        text = std::string(first) + rest;
        g_free(first);
        return;
    }
    default:
        return;
    }
    text = changed;
    g_free(changed);
}

// Gives litehtml the text of a style sheet from the base folder. text is cleared before the first
// check, so a refused or unreadable sheet counts as empty, and baseurl then keeps its old value.
void WebContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                              litehtml::tstring& baseurl) {
    std::string address = resolved(url.c_str(), baseurl.c_str());
    text.clear();
    auto file = fileInside(address, m_baseFolder);
    if (!file)
        return;
    auto bytes = foundation::File::read(*file, maximumStyleSheetSize);
    if (!bytes) {
        foundation::logf("web view: style sheet {} not read: {}", file->filename().string(),
                         bytes.error().message());
        return;
    }
    text.assign(bytes->begin(), bytes->end());
    baseurl = address;
}

void WebContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                            bool valid_y) {
    constexpr double far = 1e7;
    // An axis that is not valid is to stay unclipped, so it gets a range from -1e7 to 1e7, far
    // wider than a page. The rounded corners are not applied.
    double x = valid_x ? pos.x : -far, width = valid_x ? pos.width : 2 * far;
    double y = valid_y ? pos.y : -far, height = valid_y ? pos.height : 2 * far;
    m_clips.push_back(Rect(x, y, width, height));
}

// Removes the newest clip, so calls pair with set_clip in reverse order. A call with no clip set
// does nothing.
void WebContainer::del_clip() {
    if (!m_clips.empty())
        m_clips.pop_back();
}

void WebContainer::get_client_rect(litehtml::position& client) const {
    client.x = 0;
    client.y = 0;
    // Uses the size last given to setViewport, so that must be set before layout for the page to
    // fit its view.
    client.width = static_cast<int>(std::lround(m_viewport.width));
    client.height = static_cast<int>(std::lround(m_viewport.height));
}

std::shared_ptr<litehtml::element> WebContainer::create_element(const litehtml::tchar_t*,
                                                                const litehtml::string_map&,
                                                                const std::shared_ptr<litehtml::document>&) {
    // A null result makes litehtml create its own element for the tag.
    return nullptr;
}

void WebContainer::get_media_features(litehtml::media_features& media) const {
    litehtml::position client;
    get_client_rect(client);
    media.type = litehtml::media_type_screen;
    media.width = client.width;
    media.height = client.height;
    // The device is reported as large as the view, so media queries on either size follow the view
    // and not the screen.
    media.device_width = client.width;
    media.device_height = client.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Dots per inch, the same 96 that pt_to_px counts with.
    media.resolution = 96;
}

void WebContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

} // namespace ui::web
