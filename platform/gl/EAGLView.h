#pragma once

#include "platform/gl/FramePixels.h"
#include "platform/ui/View.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace gl {

class EAGLViewDelegate;
class GLContext;

// A view drawn with OpenGL ES 1.1: its own context (sharing the toolkit's textures), an
// offscreen frame buffer with a colour render buffer (always RGBA8) and, with a depth format,
// a depth buffer, sized in pixels (bounds x contentScaleFactor, rounded). Each presented
// frame is read back into memory and painted by draw() like any view's content, over the
// views behind it. Made with std::make_shared, then one of the initialisers; main thread,
// except what the render lock guards.
class EAGLView : public ui::View {
public:
    // GL enums of the formats a view may ask for (no GL header needed).
    static constexpr std::uint32_t pixelFormatRGB565 = 0x8D62; // GL_RGB565_OES
    static constexpr std::uint32_t pixelFormatRGBA8 = 0x8058;  // GL_RGBA8_OES
    static constexpr std::uint32_t depthFormat16 = 0x81A5;     // GL_DEPTH_COMPONENT16_OES

    EAGLView();
    ~EAGLView() override;

    // Keeps the formats, makes the context (on the toolkit's group) and the surface. False
    // when GL gives no context or surface: the view is then unusable (the caller drops it).
    virtual bool initWithPixelFormat(std::uint32_t pixelFormat, std::uint32_t depthFormat,
                                     bool preserveBackbuffer);
    // A view of frame made with the given formats, or nullptr.
    template <typename ViewType = EAGLView>
    static std::shared_ptr<ViewType>
    initWithFrame(const ui::Rect& frame, std::uint32_t pixelFormat = pixelFormatRGB565,
                  std::uint32_t depthFormat = 0, bool preserveBackbuffer = false) {
        auto view = std::make_shared<ViewType>();
        view->setFrame(frame);
        if (!view->initWithPixelFormat(pixelFormat, depthFormat, preserveBackbuffer))
            return nullptr;
        return view;
    }

    // Rebuilds the surface when autoresizing and the pixel size changed, under the render lock.
    void layoutSubviews() override;
    // Paints the last presented frame into the bounds.
    void draw(ui::GraphicsContext& context, const ui::Rect& dirty) override;

    // Make the view's context current on the calling thread (printing a line when refused),
    // ask whether it is, leave the thread without one.
    bool setCurrentContext();
    bool isCurrentContext() const;
    bool clearCurrentContext();
    // Presents the finished frame: reads it back into memory and has the view repaint on the
    // main loop (one repaint waiting at most). Called with the render lock held.
    bool swapBuffers();

    EAGLViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(EAGLViewDelegate* delegate) { m_delegate = delegate; }
    bool autoresizesSurface() const { return m_autoresize.load(); }
    void setAutoresizesSurface(bool autoresize) { m_autoresize = autoresize; }
    // Sets autoresizing and, when on, lays out at once.
    void setAutoresizesEAGLSurface(bool autoresize);
    // Pixels per point of the surface; 1 unless set.
    double contentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(double scale);

    ui::Size surfaceSize() const;
    std::uint32_t framebuffer() const { return m_framebuffer; }
    std::uint32_t pixelFormat() const { return m_format; }
    std::uint32_t depthFormat() const { return m_depthFormat; }
    GLContext* context() const { return m_context.get(); }
    bool preservesBackbuffer() const { return m_preserveBackbuffer; }

    // The recursive lock that every frame and every change a frame reads is made under.
    std::recursive_mutex& renderLock() const { return m_renderLock; }
    // The presented frame in memory (for checks).
    const FramePixels& presentedFrame() const { return m_frame; }

protected:
    bool createSurface();
    void destroySurface();

private:
    // The pixel size the bounds ask for.
    ui::Size pixelSizeForBounds() const;
    bool readFrame();

    mutable std::recursive_mutex m_renderLock;
    std::unique_ptr<GLContext> m_context;
    std::uint32_t m_framebuffer = 0;
    std::uint32_t m_renderbuffer = 0;
    std::uint32_t m_depthBuffer = 0;
    std::uint32_t m_format = 0;
    std::uint32_t m_depthFormat = 0;
    bool m_preserveBackbuffer = false;
    std::atomic<bool> m_autoresize = false;
    double m_contentScaleFactor = 1;
    int m_width = 0;  // guarded by m_renderLock
    int m_height = 0; // guarded by m_renderLock
    EAGLViewDelegate* m_delegate = nullptr;
    FramePixels m_frame;
    std::atomic<bool> m_repaintPending = false;
};

} // namespace gl
