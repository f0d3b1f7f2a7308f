/*
 * Draws the graph through OpenGL ES 1, splitting the work between the toolkit's batch and a
 * separate list of line vertices. setupSurface fixes the coordinates, beginFrame starts a picture,
 * the draw calls queue geometry and flush sends out what is left. Each call that adds to the batch
 * first asks beforeBatch whether the waiting lines must go out, which keeps the two queues in
 * order.
 */
#include "history/graph/GLGraphCanvas.h"

#include "platform/gl/GLTools.h"
#include "platform/gl/TextureInfo.h"

#include <GLES/gl.h>

namespace orvelle {

namespace {

gl::GLVertex vertex(const gl::Vector3Df& point, gl::GLColor color) {
    return {float(point.x), float(point.y), float(point.z), 0, 0, color.r, color.g, color.b, color.a};
}

} // namespace

GLGraphCanvas::GLGraphCanvas() {
    m_atlas = gl::GLTools::getInstance().loadTexture("texture_HD.png", true);
    // The canvas counts its own hold on the texture. The unloadTexture in the destructor is its
    // counterpart, so the two must stay paired.
    if (m_atlas)
        ++m_atlas->refCount;
}

GLGraphCanvas::~GLGraphCanvas() {
    if (m_atlas)
        gl::GLTools::getInstance().unloadTexture(m_atlas);
}

bool GLGraphCanvas::hasAtlas() const {
    return m_atlas && m_atlas->textureId != 0;
}

void GLGraphCanvas::setupSurface(std::int32_t width, std::int32_t height) {
    gl::GLTools::getInstance().setOrtoProjection({width, height}, true);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // Moves the origin from the centre to a corner: for a width of 320, x from 0 to 320 becomes
    // -160 to 160. The shift sits in the projection matrix because drawLines resets the modelview
    // matrix and would lose it there.
    glTranslatef(-float(width) / 2, -float(height) / 2, 0);
    glMatrixMode(GL_MODELVIEW);
}

void GLGraphCanvas::beginFrame() {
    m_lines.clear();
    glClearColor(0, 0, 0, 0);
    // glClear obeys the scissor test, so a clip still set from before would limit what is cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLGraphCanvas::setClip(const gl::GLRect* rect) {
    // Whatever is queued belongs to the old clip and must be drawn before the scissor changes.
    flush();
    if (rect) {
        glScissor(rect->x, rect->y, rect->w, rect->h);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

const gl::GLRect* GLGraphCanvas::sprite(std::string_view name) const {
    return hasAtlas() ? m_atlas->rectForName(name) : nullptr;
}

void GLGraphCanvas::drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) {
    // Blended over the frame, a transparent line changes no pixel (the noise outline is one).
    if (color.a == 0)
        return;
    gl::GLTools& tools = gl::GLTools::getInstance();
    // Untextured: what waits of the atlas is drawn first, under the line.
    if (tools.currentTexture() != nullptr)
        tools.bindTexture(nullptr);
    m_lines.push_back(vertex(a, color));
    m_lines.push_back(vertex(b, color));
}

void GLGraphCanvas::beforeBatch(gl::TextureInfo* texture, std::int32_t vertices) {
    const gl::GLTools& tools = gl::GLTools::getInstance();
    // The limit is exact: six vertices that just fill the batch let the lines wait on, while one
    // vertex fewer of room sends them out first.
    if (!m_lines.empty() &&
        (tools.currentTexture() != texture || tools.vertexCount() + vertices > gl::GLTools::batchCapacity))
        drawLines();
}

void GLGraphCanvas::drawQuad(const Corners& corners, gl::GLColor color) {
    beforeBatch(nullptr, 6);
    gl::GLTools& tools = gl::GLTools::getInstance();
    // Two triangles, C B A and B C D, share the edge from B to C and turn the same way. When two
    // corners coincide, as in the slopes from areaFill, one triangle has no area and draws
    // nothing.
    for (std::size_t i : {2, 1, 0, 1, 2, 3})
        tools.addPoint(nullptr, corners[i], {}, color);
}

void GLGraphCanvas::drawTexturedQuad(std::string_view sprite, const Corners& corners, const Texels& texels,
                                     gl::GLColor color) {
    // Only the sprite's presence is tested here; the texture coordinates come from the caller's
    // texels.
    if (!this->sprite(sprite))
        return;
    beforeBatch(m_atlas, 6);
    gl::GLTools& tools = gl::GLTools::getInstance();
    for (std::size_t i : {2, 1, 0, 1, 2, 3})
        tools.addPoint(m_atlas, corners[i], texels[i], color);
}

void GLGraphCanvas::drawSprite(std::string_view sprite, const gl::Vector3Df& position, double width,
                               double height, gl::GLColor color) {
    const gl::GLRect* rect = this->sprite(sprite);
    if (!rect)
        return;
    beforeBatch(m_atlas, 6);
    gl::GLTools::getInstance().drawRect(m_atlas, *rect, position, float(width), float(height), color, 0);
}

double GLGraphCanvas::textWidth(std::string_view text, double scale) const {
    return gl::GLTools::getInstance().textWidth(hasAtlas() ? m_atlas : nullptr, text, float(scale));
}

void GLGraphCanvas::drawText(std::string_view text, const gl::Vector3Df& position, double scale,
                             gl::GLColor color) {
    if (!hasAtlas())
        return;
    // Reserves six vertices per byte, so a text of 4 bytes asks for 24. A multi-byte character is
    // counted more than once, which at worst sends the lines out early.
    beforeBatch(m_atlas, std::int32_t(6 * text.size()));
    gl::GLTools::getInstance().drawText(m_atlas, color, text, position, float(scale));
}

void GLGraphCanvas::flush() {
    drawLines();
    gl::GLTools::getInstance().flush();
}

void GLGraphCanvas::drawLines() {
    if (m_lines.empty())
        return;
    // Lines wait only while no texture is current, since drawLine unbinds it and beforeBatch draws
    // them before the atlas returns.
    gl::GLTools::getInstance().bindTexture(nullptr);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // GL reads the vertices straight from m_lines during glDrawArrays, so the list must not change
    // until that call is done.
    const gl::GLVertex* first = m_lines.data();
    glVertexPointer(3, GL_FLOAT, sizeof(gl::GLVertex), &first->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gl::GLVertex), &first->r);
    glDrawArrays(GL_LINES, 0, GLsizei(m_lines.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    ++m_lineDraws;
    m_lineVertices += std::int64_t(m_lines.size());
    m_lines.clear();
}

} // namespace orvelle
