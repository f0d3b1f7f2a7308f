/*
 * Runs a view whose OpenGL drawing goes to an off-screen frame buffer and is copied back into
 * memory for Cairo to paint. Initialisation creates a context in the toolkit's shared group,
 * builds the buffers and then releases the context so that the render thread can take it. After
 * drawing, that thread calls swapBuffers, which reads the pixels, swaps them into m_frame and
 * posts a repaint to the main loop, where draw paints them. m_renderLock guards the context and
 * buffers; it must be recursive, because methods holding it call others that lock it again.
 */
#include "platform/gl/EAGLView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/EAGLViewDelegate.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/GLTools.h"
#include "platform/ui/GraphicsContext.h"

#include <cmath>
#include <cstdio>

namespace gl {

namespace {

// The view's own failure lines go to the standard output, naming the operation.
template <typename... Args>
void printLine(const char* format, Args... args) {
    std::printf(format, args...);
    // Flushed at once so the line is not held back in a buffer when the output is a pipe or file.
    std::fflush(stdout);
}

} // namespace

EAGLView::EAGLView() = default;

EAGLView::~EAGLView() {
    std::lock_guard lock(m_renderLock);
    // There is no context when initialisation failed or never ran, and then there are no GL
    // objects to delete.
    if (m_context) {
        destroySurface();
        clearCurrentContext();
    }
}

bool EAGLView::initWithPixelFormat(std::uint32_t pixelFormat, std::uint32_t depthFormat,
                                   bool preserveBackbuffer) {
    std::lock_guard lock(m_renderLock);
    m_preserveBackbuffer = preserveBackbuffer;
    m_format = pixelFormat;
    m_depthFormat = depthFormat;
    GLContext* group = GLTools::getInstance().getSharedGroup();
    if (!group) {
        foundation::log("GL view: the toolkit has no context to share");
        return false;
    }
    auto context = GLContext::create(group);
    if (!context) {
        foundation::logf("GL view: {}", context.error().message());
        return false;
    }
    m_context = std::move(*context);
    if (!GLFunctions::get().complete()) {
        foundation::log("GL view: GL has no frame buffer objects");
        m_context.reset();
        return false;
    }
    const bool created = createSurface();
    // The render thread makes the context current next: the main thread lets it go.
    clearCurrentContext();
    // The context goes only after clearCurrentContext, which asks m_context whether it is current
    // and would do nothing once it was null.
    if (!created)
        m_context.reset();
    return created;
}

ui::Size EAGLView::pixelSizeForBounds() const {
    // Rounding to whole pixels lets layoutSubviews compare the result with the integer surface
    // size. A width of 50.3 at scale 1.5 is 75.45 and becomes 75.
    return {std::round(bounds().size.width * m_contentScaleFactor),
            std::round(bounds().size.height * m_contentScaleFactor)};
}

ui::Size EAGLView::surfaceSize() const {
    std::lock_guard lock(m_renderLock);
    return {static_cast<double>(m_width), static_cast<double>(m_height)};
}

void EAGLView::setContentScaleFactor(double scale) {
    // Zero, negative and NaN scales are ignored. The surface itself is rebuilt later, by the
    // layout pass, if the view autoresizes.
    if (scale > 0 && scale != m_contentScaleFactor) {
        m_contentScaleFactor = scale;
        setNeedsLayout();
    }
}

// Leaves the context current on the calling thread; callers release it. On failure no colour
// buffer is kept and the size stays as it was.
bool EAGLView::createSurface() {
    std::lock_guard lock(m_renderLock);
    if (!setCurrentContext())
        return false;
    const GLFunctions& functions = GLFunctions::get();
    const ui::Size size = pixelSizeForBounds();
    const auto width = static_cast<GLsizei>(size.width), height = static_cast<GLsizei>(size.height);

    GLuint renderbuffer = 0;
    functions.genRenderbuffers(1, &renderbuffer);
    functions.bindRenderbuffer(GL_RENDERBUFFER_OES, renderbuffer);
    // GL errors stay recorded until read, so old ones are drained to make the next check speak for
    // the storage call alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The drawable is always RGBA8, whatever format was asked for.
    functions.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    if (glGetError() != GL_NO_ERROR) {
        foundation::logf("GL view: no colour buffer of {} x {} pixels", width, height);
        functions.deleteRenderbuffers(1, &renderbuffer);
        return false;
    }
    m_renderbuffer = renderbuffer;
    GLuint framebuffer = 0;
    functions.genFramebuffers(1, &framebuffer);
    m_framebuffer = framebuffer;
    functions.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    functions.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                      renderbuffer);
    // A depth format of 0 means the view was asked for no depth buffer.
    if (m_depthFormat != 0) {
        GLuint depth = 0;
        functions.genRenderbuffers(1, &depth);
        m_depthBuffer = depth;
        functions.bindRenderbuffer(GL_RENDERBUFFER_OES, depth);
        functions.renderbufferStorage(GL_RENDERBUFFER_OES, m_depthFormat, width, height);
        functions.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                          depth);
        // Setting up depth storage took over the renderbuffer binding, so the colour buffer is
        // bound again.
        functions.bindRenderbuffer(GL_RENDERBUFFER_OES, renderbuffer);
    }
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    // Told last, with the context current, the lock held and the new size in place, so the
    // delegate can issue GL calls and ask for surfaceSize.
    if (m_delegate)
        m_delegate->didResizeEAGLSurfaceForView(*this);
    return true;
}

void EAGLView::destroySurface() {
    std::lock_guard lock(m_renderLock);
    // GL deletes names in whichever context is current, so this one has to be current first.
    if (!setCurrentContext())
        return;
    const GLFunctions& functions = GLFunctions::get();
    if (m_depthFormat != 0 && m_depthBuffer != 0) {
        GLuint depth = m_depthBuffer;
        functions.deleteRenderbuffers(1, &depth);
        // Zeroed names make a second call harmless, as each delete is skipped for 0.
        m_depthBuffer = 0;
    }
    if (m_renderbuffer != 0) {
        GLuint renderbuffer = m_renderbuffer;
        functions.deleteRenderbuffers(1, &renderbuffer);
        m_renderbuffer = 0;
    }
    if (m_framebuffer != 0) {
        GLuint framebuffer = m_framebuffer;
        functions.deleteFramebuffers(1, &framebuffer);
        m_framebuffer = 0;
    }
    // With the size at 0, a rebuild that fails in layoutSubviews is tried again at the next layout
    // pass, since non-empty bounds no longer match.
    m_width = 0;
    m_height = 0;
}

void EAGLView::layoutSubviews() {
    if (!m_autoresize || !m_context)
        return;
    std::lock_guard lock(m_renderLock);
    const ui::Size size = pixelSizeForBounds();
    // An unchanged pixel size keeps the surface and its contents, and leaves the context
    // untouched.
    if (size.width == m_width && size.height == m_height)
        return;
    destroySurface();
    createSurface();
    // A context can be current on only one thread at a time, so it is let go here for the render
    // thread.
    clearCurrentContext();
}

void EAGLView::setAutoresizesEAGLSurface(bool autoresize) {
    m_autoresize = autoresize;
    // Catches up with any change of bounds made while resizing was off.
    if (autoresize)
        layoutSubviews();
}

bool EAGLView::setCurrentContext() {
    if (m_context && m_context->makeCurrent())
        return true;
    printLine("Failed to set current context %p in %s\n", static_cast<void*>(m_context.get()),
              "setCurrentContext");
    return false;
}

bool EAGLView::isCurrentContext() const {
    return m_context && m_context->isCurrent();
}

bool EAGLView::clearCurrentContext() {
    // When this view's context is not the current one there is nothing to release, and another
    // context that may be current is left alone.
    if (!isCurrentContext())
        return true;
    if (GLContext::clearCurrent())
        return true;
    printLine("Failed to clear current context in %s\n", "clearCurrentContext");
    return false;
}

// Needs the context current and the lock held, as swapBuffers arranges. Tries BGRA first and falls
// back to RGBA if GL reports an error.
bool EAGLView::readFrame() {
    std::uint8_t* pixels = m_frame.back(m_width, m_height);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // As BGRA the bytes are already Cairo's ARGB words on a little-endian machine.
    glReadPixels(0, 0, m_width, m_height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() == GL_NO_ERROR)
        return true;
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR)
        return false;
    // Exchanges red and blue, turning R G B A into B G R A. Writing the bound as i + 3 < size
    // keeps the unsigned arithmetic from wrapping when the frame is empty.
    for (std::size_t i = 0; i + 3 < static_cast<std::size_t>(m_width) * m_height * 4; i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return true;
}

bool EAGLView::swapBuffers() {
    std::lock_guard lock(m_renderLock);
    if (!setCurrentContext() || m_renderbuffer == 0) {
        printLine("Failed to swap renderbuffer in %s\n", "swapBuffers");
        return false;
    }
    GLFunctions::get().bindRenderbuffer(GL_RENDERBUFFER_OES, m_renderbuffer);
    if (!readFrame()) {
        printLine("Failed to swap renderbuffer in %s\n", "swapBuffers");
        return false;
    }
    // Reached only after a successful read, so a failed one never swaps in a partial frame.
    m_frame.swap();
    // At most one repaint is queued at a time: if three frames finish before the main loop runs,
    // the first posts and the other two find the flag set. The weak pointer keeps a queued repaint
    // from prolonging the view's life.
    if (!m_repaintPending.exchange(true)) {
        foundation::RunLoop::main().post([weak = weak_from_this()] {
            auto view = std::static_pointer_cast<EAGLView>(weak.lock());
            if (!view)
                return;
            // Cleared before the repaint is requested, so a frame finished from here on posts its
            // own.
            view->m_repaintPending = false;
            view->setNeedsDisplay();
        });
    }
    return true;
}

void EAGLView::draw(ui::GraphicsContext& context, const ui::Rect& dirty) {
    ui::View::draw(context, dirty);
    // Painted after the base view's drawing, so the frame lies on top of it. m_renderLock is not
    // taken here.
    m_frame.paint(context.cairo(), bounds());
}

} // namespace gl
