#include "platform/gl/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

#include <atomic>
#include <string>

namespace gl {

namespace {

// The process's display, opened on first use and kept for the life of the process.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

Display openDisplay() {
    Display result;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        result.error = "EGL: eglGetPlatformDisplayEXT is missing";
        return result;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        result.error = fmt::format("EGL: no surfaceless display (error 0x{:04X})", eglGetError());
        return result;
    }
    result.display = display;
    return result;
}

// The serial of each thread's current context, kept beside EGL's own record of it.
thread_local std::uint64_t currentContextSerial = 0;
std::atomic<std::uint64_t> nextSerial = 1;

const Display& display() {
    static const Display shared = openDisplay();
    return shared;
}

} // namespace

foundation::Result<std::unique_ptr<GLContext>> GLContext::create(const GLContext* share) {
    const Display& shared = display();
    if (shared.display == EGL_NO_DISPLAY)
        return foundation::Error(shared.error);
    // The API binding belongs to the calling thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return foundation::Error(fmt::format("EGL: no OpenGL ES (error 0x{:04X})", eglGetError()));
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context =
        eglCreateContext(shared.display, EGL_NO_CONFIG_KHR,
                         share ? static_cast<EGLContext>(share->m_context) : EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return foundation::Error(fmt::format("EGL: no OpenGL ES 1 context (error 0x{:04X})", eglGetError()));
    return std::unique_ptr<GLContext>(new GLContext(context, nextSerial.fetch_add(1)));
}

GLContext::~GLContext() {
    if (isCurrent())
        clearCurrent();
    eglDestroyContext(display().display, static_cast<EGLContext>(m_context));
}

bool GLContext::makeCurrent() {
    if (!eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_context)))
        return false;
    currentContextSerial = m_serial;
    return true;
}

bool GLContext::isCurrent() const {
    return eglGetCurrentContext() == static_cast<EGLContext>(m_context);
}

bool GLContext::clearCurrent() {
    if (display().display == EGL_NO_DISPLAY)
        return false;
    if (!eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT))
        return false;
    currentContextSerial = 0;
    return true;
}

std::uint64_t GLContext::currentSerial() {
    return currentContextSerial;
}

GLContext::Restorer::Restorer()
    : m_previous(eglGetCurrentContext()), m_previousSerial(currentContextSerial) {}

GLContext::Restorer::~Restorer() {
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_previous))
        return;
    // Dropped on purpose: a context that was current here a moment ago can only be refused
    // when it was destroyed meanwhile, and then there is nothing to go back to.
    (void)eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                         static_cast<EGLContext>(m_previous));
}

} // namespace gl
