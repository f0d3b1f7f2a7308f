#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct _cairo;
using cairo_t = struct _cairo;

namespace ui {
class Image;
}

namespace gl {

// The finished frames of a GL view in memory, twice: the render thread reads each frame into
// the back copy and swaps it to the front; the main thread paints the front copy into the
// view tree. Pixels are 32-bit premultiplied ARGB words in native order (Cairo's), rows from
// the bottom up as GL reads them.
class FramePixels {
public:
    // The back copy, made width x height; only the render thread touches it.
    std::uint8_t* back(int width, int height);
    // Makes the back copy the front one.
    void swap();
    // Paints the front copy over what cairo holds, filling rect, the bottom row at the bottom.
    void paint(cairo_t* cairo, const ui::Rect& rect) const;
    // Forgets both copies (the surface went away).
    void clear();

    // The width x height pixels at the lower left of the front copy as a picture of that
    // scale, its top row first; what lies outside the copy is transparent.
    std::shared_ptr<ui::Image> frontImage(int width, int height, double scale) const;

    // One pixel of the front copy, x from the left and y from the top (for checks); 0 outside.
    std::uint32_t frontPixel(int x, int y) const;
    int frontWidth() const;
    int frontHeight() const;

private:
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        int width = 0;
        int height = 0;
    };
    Buffer m_back;
    mutable std::mutex m_mutex;
    Buffer m_front; // guarded by m_mutex
};

} // namespace gl
