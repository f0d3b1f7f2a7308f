#pragma once

#include "platform/gl/GLTypes.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orvelle {

// What the night graph draws with, in pixels from the surface's lower left corner: lines
// drawn at once, quads and sprites collected in a batch that is drawn when the texture
// changes or at flush (so a fill batched before a line lands over it), and text in the
// atlas's glyphs. The GL implementation draws through the toolkit; tests record.
class GraphCanvas {
public:
    // Four corners A, B, C, D; a quad is the triangles (C, B, A) and (B, C, D).
    using Corners = std::array<gl::Vector3Df, 4>;
    using Texels = std::array<gl::GLPoint2D, 4>;

    virtual ~GraphCanvas() = default;

    // After each creation of the surface, width x height pixels: world units become pixels
    // from its lower left corner.
    virtual void setupSurface(std::int32_t width, std::int32_t height) = 0;
    // A new frame: the surface cleared to transparent.
    virtual void beginFrame() = 0;
    // Clips what follows to the rectangle, or stops clipping (nullptr).
    virtual void setClip(const gl::GLRect* rect) = 0;

    // The texel rectangle of an atlas sprite; nullptr when the atlas has none of that name.
    virtual const gl::GLRect* sprite(std::string_view name) const = 0;

    // One untextured line, drawn at once.
    virtual void drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) = 0;
    // An untextured quad into the batch.
    virtual void drawQuad(const Corners& corners, gl::GLColor color) = 0;
    // A quad of the atlas into the batch, corner i showing texel i, tinted with color.
    virtual void drawTexturedQuad(std::string_view sprite, const Corners& corners, const Texels& texels,
                                  gl::GLColor color) = 0;
    // A sprite upright with its lower left corner at position, width x height pixels.
    virtual void drawSprite(std::string_view sprite, const gl::Vector3Df& position, double width,
                            double height, gl::GLColor color) = 0;

    // The width of text in glyphs at scale, and text drawn from position (the lower left).
    virtual double textWidth(std::string_view text, double scale) const = 0;
    virtual void drawText(std::string_view text, const gl::Vector3Df& position, double scale,
                          gl::GLColor color) = 0;

    // Draws what waits in the batch.
    virtual void flush() = 0;
};

} // namespace orvelle
