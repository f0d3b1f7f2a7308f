/*
 * Records draw calls as primitives in the order they would reach the screen. Lines go straight
 * into drawn, while everything else passes through batch() and waits in m_pending until flush()
 * moves it over. m_textured remembers whether the current batch is textured, and a change of it
 * forces a flush. A frame starts with beginFrame() and needs a last flush() before drawn is read,
 * or its final batch is missing from the queries.
 */
#include "tests/history/graph/RecordingGraphCanvas.h"

#include <algorithm>

namespace graph_testing {

RecordingGraphCanvas::RecordingGraphCanvas()
    : m_sprites{{"gr_line", {2, 2, 4, 4}},    {"noactive", {10, 2, 16, 16}}, {"slider", {30, 2, 22, 44}},
                {"timeline", {60, 2, 2, 64}}, {"btn_play", {70, 2, 48, 48}}, {"btn_stop", {120, 2, 48, 48}}} {
}

void RecordingGraphCanvas::setupSurface(std::int32_t, std::int32_t) {}

// m_textured carries over from the last frame without effect: with nothing pending, the flush it
// may cause moves nothing.
void RecordingGraphCanvas::beginFrame() {
    drawn.clear();
    m_pending.clear();
}

// The rectangle itself is not recorded. What is pending was drawn under the old clip, so it has to
// land before the clip changes.
void RecordingGraphCanvas::setClip(const gl::GLRect*) {
    flush();
}

// The pointer leads into m_sprites, which is filled in the constructor and not changed afterwards,
// so it holds as long as the canvas lives. An unknown name gives null.
const gl::GLRect* RecordingGraphCanvas::sprite(std::string_view name) const {
    auto found = m_sprites.find(name);
    return found == m_sprites.end() ? nullptr : &found->second;
}

// A line overtakes pending plain quads but not textured ones: quad, line, flush records the line
// first, while sprite, line records the sprite first.
void RecordingGraphCanvas::drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) {
    if (m_textured)
        flush();
    m_textured = false;
    Primitive line;
    line.kind = Primitive::Kind::Line;
    line.at = {a, b, {}, {}};
    line.color = color;
    drawn.push_back(line);
}

// The flush comes before the new primitive is stored, so the older batch lands ahead of it.
// Sprites, textured quads and text share one batch, and a change of name alone does not end it.
void RecordingGraphCanvas::batch(Primitive primitive, bool textured) {
    if (textured != m_textured)
        flush();
    m_textured = textured;
    m_pending.push_back(std::move(primitive));
}

void RecordingGraphCanvas::drawQuad(const Corners& corners, gl::GLColor color) {
    Primitive quad;
    quad.kind = Primitive::Kind::Quad;
    quad.at = corners;
    quad.color = color;
    batch(quad, false);
}

void RecordingGraphCanvas::drawTexturedQuad(std::string_view name, const Corners& corners,
                                            const Texels& texels, gl::GLColor color) {
    Primitive quad;
    quad.kind = Primitive::Kind::TexturedQuad;
    quad.name = name;
    quad.at = corners;
    quad.texels = texels;
    quad.color = color;
    batch(quad, true);
}

void RecordingGraphCanvas::drawSprite(std::string_view name, const gl::Vector3Df& position, double width,
                                      double height, gl::GLColor color) {
    Primitive sprite;
    sprite.kind = Primitive::Kind::Sprite;
    sprite.name = name;
    sprite.at = {position, gl::Vector3Df{width, height, 0}, {}, {}};
    sprite.color = color;
    batch(sprite, true);
}

// Counts bytes, so a character of several UTF-8 bytes is wider than one glyph. Five ASCII
// characters at scale 0.5 give 25.
double RecordingGraphCanvas::textWidth(std::string_view text, double scale) const {
    return 10 * scale * double(text.size());
}

void RecordingGraphCanvas::drawText(std::string_view text, const gl::Vector3Df& position, double scale,
                                    gl::GLColor color) {
    Primitive label;
    label.kind = Primitive::Kind::Text;
    label.name = text;
    label.at = {position, {}, {}, {}};
    label.color = color;
    label.scale = scale;
    batch(label, true);
}

void RecordingGraphCanvas::flush() {
    drawn.insert(drawn.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

std::vector<Primitive> RecordingGraphCanvas::of(Primitive::Kind kind) const {
    std::vector<Primitive> found;
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(found),
                 [kind](const Primitive& primitive) { return primitive.kind == kind; });
    return found;
}

std::vector<Primitive> RecordingGraphCanvas::of(Primitive::Kind kind, gl::GLColor color) const {
    std::vector<Primitive> found;
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(found), [&](const Primitive& primitive) {
        return primitive.kind == kind && primitive.color == color;
    });
    return found;
}

// Labels keep their text in name, so a label reading "slider" would be found along with the sprite
// of that name.
std::vector<Primitive> RecordingGraphCanvas::named(std::string_view name) const {
    std::vector<Primitive> found;
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(found),
                 [name](const Primitive& primitive) { return primitive.name == name; });
    return found;
}

} // namespace graph_testing
