/*
 * Gives a callback a blank image to draw on in points and returns the result.
 */
#include "platform/ui/ImageDrawing.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <cairo.h>

#include <cmath>

namespace ui {

std::shared_ptr<Image> drawImage(Size size, double scale, const std::function<void(GraphicsContext&)>& draw) {
    if (scale <= 0)
        scale = Screen::main().scale();
    // Rounds up so that a part pixel at the edge still has room: 10.3 points at scale 2 need 21
    // pixels.
    auto image = Image::blank(static_cast<int>(std::ceil(size.width * scale)),
                              static_cast<int>(std::ceil(size.height * scale)), scale);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    cairo_scale(cairo, scale, scale);
    {
        // The block ends the context's life while the cairo_t it was given still exists.
        GraphicsContext context(cairo);
        draw(context);
    }
    cairo_destroy(cairo);
    cairo_surface_mark_dirty(image->cairoSurface());
    return image;
}

} // namespace ui
