/*
 * Draws shapes, images and text in points by passing them on to one Cairo context, whose
 * transform, clip and source are the state the methods share. The shape methods set their own
 * colour, and the stroking ones their line width, so neither needs setting beforehand. Transform
 * and clip changes last until the matching restore. Images go through one helper that paints a
 * single region, called once for a plain image and nine times for a capped one.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

void setColor(cairo_t* cairo, const Color& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

// Draws the pixel rectangle source of surface into the point rectangle target, scaled, or
// tiled at the image's own scale.
void drawRegion(cairo_t* cairo, cairo_surface_t* surface, double scale, const Rect& source,
                const Rect& target, bool tile, double alpha) {
    if (source.isEmpty() || target.isEmpty())
        return;
    // The clip, transform and source set below belong to this region alone, so they are undone at
    // the end.
    cairo_save(cairo);
    cairo_rectangle(cairo, target.x(), target.y(), target.width(), target.height());
    cairo_clip(cairo);
    cairo_translate(cairo, target.x(), target.y());
    // Cutting the part out as its own surface makes repeating and edge padding work on its pixels
    // alone, not on the whole image.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(surface, source.x(), source.y(), source.width(), source.height());
    if (tile) {
        // One image pixel covers 1/scale points, so at scale 2 a part 20 pixels wide repeats every
        // 10 points.
        cairo_scale(cairo, 1 / scale, 1 / scale);
    } else {
        // A part 20 pixels wide drawn into 50 points is scaled by 2.5. The scale must be set
        // before the source, because Cairo fixes a source to the transform in force when it is
        // set.
        cairo_scale(cairo, target.width() / source.width(), target.height() / source.height());
    }
    cairo_set_source_surface(cairo, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cairo);
    // Padding repeats the edge pixels, so smoothing at the border does not blend in transparency
    // and leave seams between neighbouring parts.
    cairo_pattern_set_extend(pattern, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cairo, alpha);
    // The source pattern holds its own reference to the part; this drops only ours.
    cairo_surface_destroy(part);
    cairo_restore(cairo);
}

} // namespace

void GraphicsContext::save() {
    cairo_save(m_cairo);
}

void GraphicsContext::restore() {
    cairo_restore(m_cairo);
}

void GraphicsContext::translate(double x, double y) {
    cairo_translate(m_cairo, x, y);
}

void GraphicsContext::concat(const AffineTransform& transform) {
    // Cairo's matrix lists its fields in the same order, so x becomes a * x + c * y + tx. The new
    // transform acts on points before those already in force.
    cairo_matrix_t matrix{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
    cairo_transform(m_cairo, &matrix);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    // A clip can only shrink the one in force; widening it again takes a restore to an earlier
    // save.
    cairo_clip(m_cairo);
}

Rect GraphicsContext::clipBounds() const {
    double left, top, right, bottom;
    cairo_clip_extents(m_cairo, &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color) {
    if (color.isClear())
        return;
    setColor(m_cairo, color);
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(m_cairo);
}

void GraphicsContext::strokeRect(const Rect& rect, const Color& color, double lineWidth) {
    setColor(m_cairo, color);
    cairo_set_line_width(m_cairo, lineWidth);
    // A stroke is centred on its path, so the path is moved in by half the line width: a 10 point
    // side with a 1 point line runs from 0.5 to 9.5 and paints exactly 0 to 10.
    cairo_rectangle(m_cairo, rect.x() + lineWidth / 2, rect.y() + lineWidth / 2, rect.width() - lineWidth,
                    rect.height() - lineWidth);
    cairo_stroke(m_cairo);
}

void GraphicsContext::fillRoundedRect(const Rect& rect, double radius, const Color& color) {
    // The radius is at most half the shorter side, so a 10 by 4 rectangle with radius 8 gets 2 and
    // its corners never overlap.
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    // Without a new sub-path, the first arc would be joined by a line to any current point. The
    // later arcs rely on that joining for the straight sides.
    cairo_new_sub_path(m_cairo);
    cairo_arc(m_cairo, rect.maxX() - radius, rect.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(m_cairo, rect.maxX() - radius, rect.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(m_cairo, rect.minX() + radius, rect.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(m_cairo, rect.minX() + radius, rect.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cairo);
    setColor(m_cairo, color);
    cairo_fill(m_cairo);
}

void GraphicsContext::fillEllipse(const Rect& rect, const Color& color) {
    // A zero scale cannot be inverted and would put the Cairo context into a lasting error state.
    if (rect.isEmpty())
        return;
    cairo_save(m_cairo);
    cairo_translate(m_cairo, rect.midX(), rect.midY());
    cairo_scale(m_cairo, rect.width() / 2, rect.height() / 2);
    cairo_arc(m_cairo, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of the saved state, so the scaled unit circle stays an ellipse after
    // the transform is restored.
    cairo_restore(m_cairo);
    setColor(m_cairo, color);
    cairo_fill(m_cairo);
}

void GraphicsContext::drawLine(Point from, Point to, const Color& color, double lineWidth) {
    setColor(m_cairo, color);
    cairo_set_line_width(m_cairo, lineWidth);
    cairo_move_to(m_cairo, from.x, from.y);
    cairo_line_to(m_cairo, to.x, to.y);
    cairo_stroke(m_cairo);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    if (rect.isEmpty() || image.pixelWidth() == 0 || image.pixelHeight() == 0)
        return;
    double scale = image.scale();
    double width = image.pixelWidth(), height = image.pixelHeight();
    // Without caps the image is stretched as a whole, whatever its resizing mode.
    if (!image.hasCaps()) {
        drawRegion(m_cairo, image.cairoSurface(), scale, {0, 0, width, height}, rect, false, alpha);
        return;
    }
    // Nine parts: the corners keep their size, the edges stretch along one direction and the
    // middle along both; caps wider than the target shrink in proportion.
    EdgeInsets caps = image.capInsets();
    double horizontal = caps.left + caps.right, vertical = caps.top + caps.bottom;
    // With caps of 10 and 10 and a target 10 points wide, the factor is 0.5: each cap takes 5
    // points and the middle gets no width, so it is skipped.
    double shrinkX = horizontal > rect.width() ? rect.width() / horizontal : 1;
    double shrinkY = vertical > rect.height() ? rect.height() / vertical : 1;
    // Four edges bound three strips, in pixels here and in points for the target. At scale 2, an
    // image 60 pixels wide with caps of 10 points has edges 0, 20, 40 and 60.
    double sourceX[4] = {0, caps.left * scale, width - caps.right * scale, width};
    double sourceY[4] = {0, caps.top * scale, height - caps.bottom * scale, height};
    double targetX[4] = {rect.minX(), rect.minX() + caps.left * shrinkX, rect.maxX() - caps.right * shrinkX,
                         rect.maxX()};
    double targetY[4] = {rect.minY(), rect.minY() + caps.top * shrinkY, rect.maxY() - caps.bottom * shrinkY,
                         rect.maxY()};
    // Tiling applies to the middle row and column, five of the nine parts; the corners are scaled
    // even then.
    bool tileMiddle = image.resizing() == Image::Resizing::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect source{sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                        sourceY[row + 1] - sourceY[row]};
            Rect target{targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                        targetY[row + 1] - targetY[row]};
            // Tiling repeats the stretchable parts at the image's own size.
            bool tile = tileMiddle && (row == 1 || column == 1);
            drawRegion(m_cairo, image.cairoSurface(), scale, source, target, tile, alpha);
        }
    }
}

void GraphicsContext::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    TextEngine::draw(m_cairo, text, style, rect);
}

void GraphicsContext::beginTransparencyLayer() {
    // Pushing a group also saves the graphics state and popping restores it, so saves and restores
    // made inside a layer must balance before it ends.
    cairo_push_group(m_cairo);
}

void GraphicsContext::endTransparencyLayer(double alpha) {
    // The finished group is painted once, so overlapping shapes inside it do not show through one
    // another as they would if each were faded.
    cairo_pop_group_to_source(m_cairo);
    cairo_paint_with_alpha(m_cairo, alpha);
}

} // namespace ui
