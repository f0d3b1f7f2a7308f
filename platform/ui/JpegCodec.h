#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <vector>

struct _cairo_surface;
using cairo_surface_t = struct _cairo_surface;

namespace ui {

// JPEG reading and writing with libjpeg, to and from Cairo ARGB32 image surfaces. Used by
// Image only.
class JpegCodec {
public:
    // A new surface (the caller owns its reference), or why the bytes are not a JPEG we read;
    // a picture wider or higher than maximumPixels is refused before any memory is taken.
    static foundation::Result<cairo_surface_t*> decode(const std::vector<std::uint8_t>& bytes,
                                                       unsigned maximumPixels = 16384);
    // The surface as a baseline JPEG of quality 0-100.
    static foundation::Result<std::vector<std::uint8_t>> encode(cairo_surface_t* surface, int quality);
};

} // namespace ui
