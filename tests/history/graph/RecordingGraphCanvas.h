#pragma once

#include "history/graph/GraphCanvas.h"

#include <map>
#include <string>
#include <vector>

namespace graph_testing {

// One thing a frame drew, as it reaches the screen.
struct Primitive {
    enum class Kind { Line, Quad, TexturedQuad, Sprite, Text };
    Kind kind = Kind::Line;
    std::string name;                   // the sprite, or the text
    orvelle::GraphCanvas::Corners at{}; // a line's ends; a quad's corners A, B, C, D; a sprite's
                                        // lower left and (width, height)
    orvelle::GraphCanvas::Texels texels{};
    gl::GLColor color{};
    double scale = 0; // text
};

// A canvas that records what a frame draws in screen order, modelling the batch: a line lands
// at once, quads and sprites wait until the texture changes or a flush. Its sprites have the
// atlas's sizes; each glyph is 10 pixels wide at scale 1.
class RecordingGraphCanvas : public orvelle::GraphCanvas {
public:
    RecordingGraphCanvas();

    void setupSurface(std::int32_t width, std::int32_t height) override;
    void beginFrame() override;
    void setClip(const gl::GLRect* rect) override;
    const gl::GLRect* sprite(std::string_view name) const override;
    void drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) override;
    void drawQuad(const Corners& corners, gl::GLColor color) override;
    void drawTexturedQuad(std::string_view sprite, const Corners& corners, const Texels& texels,
                          gl::GLColor color) override;
    void drawSprite(std::string_view sprite, const gl::Vector3Df& position, double width, double height,
                    gl::GLColor color) override;
    double textWidth(std::string_view text, double scale) const override;
    void drawText(std::string_view text, const gl::Vector3Df& position, double scale,
                  gl::GLColor color) override;
    void flush() override;

    // What reached the screen since the last beginFrame.
    std::vector<Primitive> drawn;
    // Primitives of a kind (and, when given, a name or colour).
    std::vector<Primitive> of(Primitive::Kind kind) const;
    std::vector<Primitive> of(Primitive::Kind kind, gl::GLColor color) const;
    std::vector<Primitive> named(std::string_view name) const;

private:
    void batch(Primitive primitive, bool textured);

    std::map<std::string, gl::GLRect, std::less<>> m_sprites;
    std::vector<Primitive> m_pending;
    bool m_textured = false;
};

} // namespace graph_testing
