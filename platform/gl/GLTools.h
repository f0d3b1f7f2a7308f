#pragma once

#include "platform/gl/GLTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace foundation {
class Bundle;
}

namespace gl {

class GLContext;
class TextureInfo;

// The process's 2D drawing toolkit over OpenGL ES 1.1: its own context, whose group every
// view's context shares (a texture loaded once draws in every view); a cache of textures by
// file name; a batch of up to 3000 vertices drawn as triangles; an orthographic projection;
// and bitmap text from an atlas's glyph sprites. The cache may be used from any thread (it
// is guarded by a mutex); the batch and the current texture belong to the one thread that
// draws, with its view's context current.
class GLTools {
public:
    static constexpr std::int32_t batchCapacity = 3000;

    // The toolkit, made on first use (thread-safe).
    static GLTools& getInstance();
    GLTools(const GLTools&) = delete;
    GLTools& operator=(const GLTools&) = delete;

    // The context whose group the views' contexts share; nullptr when EGL could make none.
    GLContext* getSharedGroup() const { return m_context.get(); }

    // The cached texture of that file name, else a new one loaded from the bundle with the
    // toolkit's context (".pvr" names as PVRTC, others as PNG or JPEG) with the sprite map of
    // "<path>.xml" when there is one. Its refCount is 0: a user that keeps it raises it. The
    // calling thread's current context is left as it was.
    TextureInfo* loadTexture(const std::string& fileName, bool mipmap);
    // Lowers refCount; when it was 1 or less, deletes the GL texture and forgets the texture.
    void unloadTexture(TextureInfo* texture);
    // Where loadTexture finds files: the program's bundle unless set (nullptr restores it).
    void setBundle(const foundation::Bundle* bundle);

    // The projection for a surface of size pixels; centred puts (0, 0) in its middle.
    void setOrtoProjection(GLPoint2D size, bool centred);
    // Makes texture (nullptr: untextured drawing) the batch's texture, drawing what waits.
    void bindTexture(TextureInfo* texture);
    // Appends one vertex, drawing the batch first when it is full.
    void addPoint(TextureInfo* texture, const Vector3Df& position, GLPoint2D texel, GLColor color);
    // Draws the waiting vertices as triangles (a strip when strip is set) and empties the batch.
    void flush(bool strip = false);
    // Two triangles covering (x, y)-(x + width, y + height) with the sprite rect: orientation 0
    // upright, 1 turned a quarter; any other draws nothing.
    void drawRect(TextureInfo* texture, const GLRect& rect, const Vector3Df& position, float width,
                  float height, GLColor color, int orientation);

    // The glyph sprite of a character ("font_<c>", "font_colon", "font_plus"), or nullptr.
    const GLRect* findCharRect(const TextureInfo* texture, char character) const;
    // The width of text: scale x each glyph's width, 10 x scale for a character without one.
    float textWidth(const TextureInfo* texture, std::string_view text, float scale) const;
    // Draws text with its glyphs from position (the lower left of the first), left to right.
    void drawText(TextureInfo* texture, GLColor color, std::string_view text, const Vector3Df& position,
                  float scale);

    GLPoint2D screenSize() const { return m_screenSize; }
    std::int32_t vertexCount() const { return m_vertexCount; }
    TextureInfo* currentTexture() const { return m_currentTexture; }

    // How many draws the batch made and how many vertices they drew, since the start (for
    // checks and measurements).
    std::int64_t flushCount() const { return m_flushCount.load(); }
    std::int64_t flushedVertexCount() const { return m_flushedVertices.load(); }

private:
    GLTools();
    ~GLTools();

    std::unique_ptr<GLContext> m_context;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<TextureInfo>> m_textures; // guarded by m_mutex
    const foundation::Bundle* m_bundle = nullptr;                   // guarded by m_mutex

    GLPoint2D m_screenSize;
    std::int32_t m_vertexCount = 0;
    TextureInfo* m_currentTexture = nullptr;
    // The context whose GL state m_currentTexture describes; another context's state is unknown.
    std::uint64_t m_stateContext = 0;
    std::array<GLVertex, batchCapacity> m_vertices{};
    std::atomic<std::int64_t> m_flushCount = 0;
    std::atomic<std::int64_t> m_flushedVertices = 0;
};

} // namespace gl
