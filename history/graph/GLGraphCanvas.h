#pragma once

#include "history/graph/GraphCanvas.h"

#include <cstdint>
#include <vector>

namespace gl {
class TextureInfo;
}

namespace orvelle {

// The graph's canvas on the GL toolkit with the atlas "texture_HD.png" (loaded with mipmaps
// and held while the canvas lives). Quads and sprites go through the toolkit's batch; lines
// wait in a list of their own that is always drawn before the batch is, so the picture is the
// one of drawing each line at once, in far fewer draws. Drawing calls belong to the render
// thread with the view's context current.
class GLGraphCanvas : public GraphCanvas {
public:
    GLGraphCanvas();
    ~GLGraphCanvas() override;
    GLGraphCanvas(const GLGraphCanvas&) = delete;
    GLGraphCanvas& operator=(const GLGraphCanvas&) = delete;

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

    // Whether the atlas loaded (without it only lines and fills draw).
    bool hasAtlas() const;
    // Draw calls and vertices of the lines since the canvas was made (the batch's own are
    // counted by the toolkit).
    std::int64_t lineDraws() const { return m_lineDraws; }
    std::int64_t lineVertices() const { return m_lineVertices; }

private:
    // Draws the waiting lines when adding vertices of texture would draw the batch.
    void beforeBatch(gl::TextureInfo* texture, std::int32_t vertices);
    void drawLines();

    gl::TextureInfo* m_atlas = nullptr;
    std::vector<gl::GLVertex> m_lines;
    std::int64_t m_lineDraws = 0;
    std::int64_t m_lineVertices = 0;
};

} // namespace orvelle
