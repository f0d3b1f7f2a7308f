/*
 * Loads and caches textures in a context of its own and batches coloured, textured vertices for
 * drawing in whichever context is current. Text becomes sprite rectangles, rectangles become six
 * vertices, and vertices wait in one array until the texture or context changes, the array fills
 * up or flush is called. The caller therefore has to flush after its last drawing of a frame.
 * Cache operations hold the mutex, while the batch state is used without it by the drawing code.
 */
#include "platform/gl/GLTools.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/TextureInfo.h"

#include <filesystem>

namespace gl {

GLTools& GLTools::getInstance() {
    // Never destroyed: views and textures may still be in use while the process exits, and
    // EGL's own teardown order at exit is not ours to know.
    static GLTools* const instance = new GLTools;
    return *instance;
}

// Without a context the toolkit still exists: m_context stays null, getSharedGroup returns nullptr
// and loadTexture hands out textures with nothing loaded into them.
GLTools::GLTools() {
    auto context = GLContext::create();
    if (!context) {
        foundation::logf("GL toolkit: {}", context.error().message());
        return;
    }
    m_context = std::move(*context);
}

// Defined here, where GLContext and TextureInfo are complete types, because the owning pointers
// need that to delete them.
GLTools::~GLTools() = default;

// The bundle is not owned and has to outlive its use here. Textures already cached under a name
// are not loaded again from the new bundle.
void GLTools::setBundle(const foundation::Bundle* bundle) {
    std::lock_guard lock(m_mutex);
    m_bundle = bundle;
}

// The lock is held through the whole load, so a second thread asking for the same name waits and
// then gets the cached texture. For a cached name the mipmap argument has no effect.
TextureInfo* GLTools::loadTexture(const std::string& fileName, bool mipmap) {
    std::lock_guard lock(m_mutex);
    if (auto cached = m_textures.find(fileName); cached != m_textures.end())
        return cached->second.get();

    std::unique_ptr<TextureInfo> texture(new TextureInfo);
    texture->name = fileName;
    texture->mipmapped = mipmap;
    // Must be made before makeCurrent below, since it records the context to return to.
    GLContext::Restorer restorer;
    if (!m_context || !m_context->makeCurrent()) {
        foundation::logf("texture {}: the toolkit has no GL context", fileName);
    } else {
        const foundation::Bundle& bundle = m_bundle ? *m_bundle : foundation::Bundle::main();
        auto path = bundle.pathForResource(fileName, "");
        if (!path) {
            foundation::logf("texture {}: not in the bundle", fileName);
        } else {
            const bool pvr = fileName.find(".pvr") != std::string::npos;
            if (pvr)
                texture->loadTextureFromPVR(*path);
            else
                texture->loadTextureFromImage(*path);
            // The map's name is added to the full file name, so "a.png" is paired with
            // "a.png.xml".
            std::filesystem::path mapPath = path->string() + ".xml";
            std::error_code error;
            if (std::filesystem::exists(mapPath, error))
                texture->loadAtlas(mapPath, pvr);
        }
    }
    TextureInfo* result = texture.get();
    // An entry is stored even when loading failed, so the result is never null and later calls for
    // that name return the same entry without trying again. The map owns the texture; callers hold
    // a plain pointer that lasts until unloadTexture erases it.
    m_textures.emplace(fileName, std::move(texture));
    return result;
}

void GLTools::unloadTexture(TextureInfo* texture) {
    if (!texture)
        return;
    std::lock_guard lock(m_mutex);
    // The test sees the count before it is lowered: 2 becomes 1 and the texture stays, while 1 or
    // 0 goes on to deletion.
    if (texture->refCount-- > 1)
        return;
    if (texture->textureId != 0 && m_context) {
        // The GL name belongs to the shared group, so the toolkit's own context can delete it
        // whatever context the caller has current.
        GLContext::Restorer restorer;
        if (m_context->makeCurrent()) {
            GLuint name = texture->textureId;
            glDeleteTextures(1, &name);
        }
    }
    // A texture that goes while it is the batch's own: the next bind must not take a new
    // texture at the same address for the old one.
    if (m_currentTexture == texture) {
        m_currentTexture = nullptr;
        m_stateContext = 0;
        // Vertices still waiting for this texture are dropped, not drawn.
        m_vertexCount = 0;
    }
    // This destroys the texture object, so it has to come last and the caller's pointer is dead
    // afterwards.
    m_textures.erase(texture->name);
}

// Replaces the projection of the current context and leaves the modelview matrix selected.
// Centred, a 320 x 480 surface spans -160 to 160 and -240 to 240.
void GLTools::setOrtoProjection(GLPoint2D size, bool centred) {
    m_screenSize = size;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float width = static_cast<float>(size.x), height = static_cast<float>(size.y);
    if (centred)
        glOrthof(-width / 2, width / 2, -height / 2, height / 2, 0, 1000000);
    else
        glOrthof(0, static_cast<float>(2 * (size.x / 2)), 0, static_cast<float>(2 * (size.y / 2)), 0,
                 1000000);
    // glOrthof looks down negative z, so the flip makes positions with z from 0 to 1000000
    // visible, larger z lying farther away.
    glScalef(1, 1, -1);
    glMatrixMode(GL_MODELVIEW);
}

void GLTools::bindTexture(TextureInfo* texture) {
    const std::uint64_t context = GLContext::currentSerial();
    // Serial 0 means that no context is current, so the state is then set again on every call.
    if (texture == m_currentTexture && context == m_stateContext && context != 0)
        return;
    // Has to run before m_currentTexture changes, because flush scales texel coordinates by the
    // size of the texture the waiting vertices were made for.
    flush(false);
    if (texture) {
        if (texture->hasAlpha)
            blendSourceOver();
        else
            glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindTexture(GL_TEXTURE_2D, texture->textureId);
        texture->update();
    } else {
        blendSourceOver();
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    m_currentTexture = texture;
    m_stateContext = context;
}

void GLTools::addPoint(TextureInfo* texture, const Vector3Df& position, GLPoint2D texel, GLColor color) {
    // Binding comes first, as it may draw and empty the batch that the new vertex joins.
    bindTexture(texture);
    // The capacity of 3000 is a multiple of 3, so a full batch holds 1000 whole triangles, or 500
    // rectangles, and drawing it splits none as long as points are added in threes.
    if (m_vertexCount == batchCapacity)
        flush(false);
    m_vertices[static_cast<std::size_t>(m_vertexCount++)] = {static_cast<float>(position.x),
                                                             static_cast<float>(position.y),
                                                             static_cast<float>(position.z),
                                                             static_cast<std::int16_t>(texel.x),
                                                             static_cast<std::int16_t>(texel.y),
                                                             color.r,
                                                             color.g,
                                                             color.b,
                                                             color.a};
}

void GLTools::flush(bool strip) {
    if (m_vertexCount == 0)
        return;
    if (m_currentTexture && m_currentTexture->width > 0 && m_currentTexture->height > 0) {
        // Vertices carry texel positions as whole numbers, and the texture matrix turns them into
        // GL's 0 to 1 range: texel 32 of a texture 128 wide becomes 0.25.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(1.0f / static_cast<float>(m_currentTexture->width),
                 1.0f / static_cast<float>(m_currentTexture->height), 1);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    // These pointers go straight into the batch array, which GL reads during glDrawArrays, so the
    // array can be refilled afterwards. They count as memory addresses only while no array buffer
    // is bound.
    const GLVertex* first = m_vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(GLVertex), &first->x);
    glTexCoordPointer(2, GL_SHORT, sizeof(GLVertex), &first->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GLVertex), &first->r);
    // Modulating multiplies texture by vertex colour, so white leaves a sprite unchanged and a
    // lower alpha fades it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDrawArrays(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, 0, m_vertexCount);
    glDisableClientState(GL_COLOR_ARRAY);
    m_flushCount.fetch_add(1);
    m_flushedVertices.fetch_add(m_vertexCount);
    m_vertexCount = 0;
}

void GLTools::drawRect(TextureInfo* texture, const GLRect& rect, const Vector3Df& position, float width,
                       float height, GLColor color, int orientation) {
    const double x = position.x, y = position.y, z = position.z;
    const Vector3Df lowerLeft{x, y, z}, upperLeft{x, y + height, z};
    const Vector3Df upperRight{x + width, y + height, z}, lowerRight{x + width, y, z};
    GLPoint2D atLowerLeft, atUpperLeft, atUpperRight, atLowerRight;
    switch (orientation) {
    case 0:
        atLowerLeft = {rect.x, rect.y};
        atUpperLeft = {rect.x, rect.y + rect.h};
        atUpperRight = {rect.x + rect.w, rect.y + rect.h};
        atLowerRight = {rect.x + rect.w, rect.y};
        break;
    case 1:
        // For a sprite at (0, 0) with w 10 and h 20, the upper left gets (0, 0), the lower left
        // (10, 0) and the upper right (0, 20). The sprite's w thus runs down the screen and its h
        // across, so width should follow h to keep the proportions.
        atUpperLeft = {rect.x, rect.y};
        atLowerLeft = {rect.x + rect.w, rect.y};
        atUpperRight = {rect.x, rect.y + rect.h};
        atLowerRight = {rect.x + rect.w, rect.y + rect.h};
        break;
    default:
        return;
    }
    // The two triangles share the diagonal from lower left to upper right and both wind clockwise.
    addPoint(texture, upperRight, atUpperRight, color);
    addPoint(texture, lowerLeft, atLowerLeft, color);
    addPoint(texture, upperLeft, atUpperLeft, color);
    addPoint(texture, lowerLeft, atLowerLeft, color);
    addPoint(texture, upperRight, atUpperRight, color);
    addPoint(texture, lowerRight, atLowerRight, color);
}

// Most characters are appended as they are, so 'A' looks up "font_A"; only the colon and the plus
// sign are spelled out.
const GLRect* GLTools::findCharRect(const TextureInfo* texture, char character) const {
    if (!texture)
        return nullptr;
    if (character == ':')
        return texture->rectForName("font_colon");
    if (character == '+')
        return texture->rectForName("font_plus");
    return texture->rectForName(std::string("font_") + character);
}

// At scale 0.5 a glyph 12 wide adds 6 and a character without a glyph adds 5, so the two together
// measure 11.
float GLTools::textWidth(const TextureInfo* texture, std::string_view text, float scale) const {
    float width = 0;
    for (char character : text) {
        const GLRect* glyph = findCharRect(texture, character);
        width += glyph ? scale * static_cast<float>(glyph->w) : 10 * scale;
    }
    return width;
}

void GLTools::drawText(TextureInfo* texture, GLColor color, std::string_view text, const Vector3Df& position,
                       float scale) {
    Vector3Df pen = position;
    for (char character : text) {
        const GLRect* glyph = findCharRect(texture, character);
        if (!glyph) {
            // The same advance as in textWidth; the two have to stay in step, or text placed by
            // its measured width would shift.
            pen.x += 10 * scale;
            continue;
        }
        const float glyphWidth = scale * static_cast<float>(glyph->w);
        drawRect(texture, *glyph, pen, glyphWidth, scale * static_cast<float>(glyph->h), color, 0);
        pen.x += glyphWidth;
    }
}

} // namespace gl
