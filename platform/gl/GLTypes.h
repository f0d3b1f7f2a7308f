#pragma once

#include <cstdint>

namespace gl {

// The toolkit's small value types. A sprite's rectangle and texel points are whole texels.
struct GLRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool operator==(const GLRect&) const = default;
};

struct GLPoint2D {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const GLPoint2D&) const = default;
};

struct Vector3Df {
    double x = 0;
    double y = 0;
    double z = 0;
};

// A colour as four bytes; the graph code writes one as a 32-bit number with r in the lowest
// byte and a in the highest.
struct GLColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const GLColor&) const = default;

    static GLColor fromNumber(std::uint32_t rgba) {
        return {static_cast<std::uint8_t>(rgba & 0xff), static_cast<std::uint8_t>((rgba >> 8) & 0xff),
                static_cast<std::uint8_t>((rgba >> 16) & 0xff), static_cast<std::uint8_t>(rgba >> 24)};
    }
};

// One vertex of the batch exactly as GL reads it: position as floats, texel coordinates as
// 16-bit integers (scaled by the texture matrix), colour as bytes; 20 bytes.
struct GLVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    std::int16_t u = 0;
    std::int16_t v = 0;
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};
static_assert(sizeof(GLVertex) == 20, "the batch hands GL 20-byte vertex records");

} // namespace gl
