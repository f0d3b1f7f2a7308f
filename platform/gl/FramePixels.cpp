/*
 * Passes finished frames from a rendering thread to a painting thread through two buffers. A
 * writer fills the memory that back() returns and then calls swap(), which exchanges the buffers
 * under the mutex. Painting, pixel queries and picture copies read the front buffer under that
 * mutex, so a swap waits until they finish.
 */
#include "platform/gl/FramePixels.h"

#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>

#include <cstring>

namespace gl {

// Old bytes survive the resize, so the caller has to overwrite the whole buffer. A 2 x 3 frame
// takes 24 bytes, rows packed without padding.
std::uint8_t* FramePixels::back(int width, int height) {
    m_back.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    m_back.width = width;
    m_back.height = height;
    return m_back.bytes.data();
}

void FramePixels::swap() {
    std::lock_guard lock(m_mutex);
    // Exchanging the vectors copies no pixels, and the old front's storage is reused for the next
    // frame.
    std::swap(m_back, m_front);
}

void FramePixels::clear() {
    std::lock_guard lock(m_mutex);
    m_front = {};
}

void FramePixels::paint(cairo_t* cairo, const ui::Rect& rect) const {
    std::lock_guard lock(m_mutex);
    // A zero size would also give a scale that Cairo cannot invert, which puts its context into an
    // error state.
    if (m_front.width == 0 || m_front.height == 0 || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    // Cairo only reads the pixels while it paints, inside this lock.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(m_front.bytes.data()), CAIRO_FORMAT_ARGB32, m_front.width, m_front.height,
        m_front.width * 4);
    cairo_save(cairo);
    // The origin moves to the lower left and y is flipped. A 100 x 50 frame in a 200 x 100 rect at
    // (10, 20) gets origin (10, 120) and scale (2, -2), so row 0 lies at the bottom and the last
    // row ends at y 20.
    cairo_translate(cairo, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_scale(cairo, rect.size.width / m_front.width, -rect.size.height / m_front.height);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_rectangle(cairo, 0, 0, m_front.width, m_front.height);
    cairo_fill(cairo);
    // Restoring drops the context's hold on the surface, so the destroy below ends its use of the
    // borrowed bytes.
    cairo_restore(cairo);
    cairo_surface_destroy(surface);
}

std::shared_ptr<ui::Image> FramePixels::frontImage(int width, int height, double scale) const {
    std::shared_ptr<ui::Image> image = ui::Image::blank(width, height, scale);
    cairo_surface_t* surface = image->cairoSurface();
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::lock_guard lock(m_mutex);
    const int columns = std::min(width, m_front.width);
    for (int row = 0; data && columns > 0 && row < height; ++row) {
        // Row 0 of the picture is the top of the region, height - 1 rows up from the bottom.
        const int fromBottom = height - 1 - row;
        // With height 4 and a front copy 3 rows high, picture row 0 maps to row 3 and stays blank,
        // while picture row 3 takes row 0.
        if (fromBottom >= m_front.height)
            continue;
        std::memcpy(data + static_cast<std::size_t>(row) * stride,
                    m_front.bytes.data() + static_cast<std::size_t>(fromBottom) * m_front.width * 4,
                    static_cast<std::size_t>(columns) * 4);
    }
    // Cairo must be told of pixels written behind its back, the counterpart of the flush above.
    cairo_surface_mark_dirty(surface);
    return image;
}

std::uint32_t FramePixels::frontPixel(int x, int y) const {
    std::lock_guard lock(m_mutex);
    if (x < 0 || y < 0 || x >= m_front.width || y >= m_front.height)
        return 0;
    std::uint32_t pixel = 0;
    // Counting y from the top, y 0 in a frame 3 rows high is stored row 2.
    const std::size_t row = static_cast<std::size_t>(m_front.height - 1 - y);
    std::memcpy(&pixel, m_front.bytes.data() + (row * m_front.width + x) * 4, 4);
    return pixel;
}

int FramePixels::frontWidth() const {
    std::lock_guard lock(m_mutex);
    return m_front.width;
}

int FramePixels::frontHeight() const {
    std::lock_guard lock(m_mutex);
    return m_front.height;
}

} // namespace gl
