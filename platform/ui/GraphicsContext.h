#pragma once

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextEngine.h"

#include <string_view>

struct _cairo;
using cairo_t = struct _cairo;

namespace ui {

class Image;

// What views draw with: a Cairo context in the view's own coordinates (points), with its
// clip set to the part that needs drawing. `cairo()` gives the context itself for drawing
// this class does not cover.
class GraphicsContext {
public:
    explicit GraphicsContext(cairo_t* cairo) : m_cairo(cairo) {}
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return m_cairo; }

    void save();
    void restore();
    void translate(double x, double y);
    void concat(const AffineTransform& transform);
    void clipToRect(const Rect& rect);
    // The clip's bounding box in this context's coordinates.
    Rect clipBounds() const;

    void fillRect(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect, const Color& color, double lineWidth = 1);
    void fillRoundedRect(const Rect& rect, double radius, const Color& color);
    void fillEllipse(const Rect& rect, const Color& color);
    void drawLine(Point from, Point to, const Color& color, double lineWidth = 1);

    // Draws image scaled into rect; a capped image keeps its caps and stretches or tiles
    // its middle.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // Draws text into rect, centred vertically.
    void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

    // Everything drawn until endTransparencyLayer() is composed with the given alpha.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

private:
    cairo_t* m_cairo;
};

} // namespace ui
