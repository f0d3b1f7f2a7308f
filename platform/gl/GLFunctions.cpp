/*
 * Looks up OpenGL ES extension entry points by name through EGL and keeps them in one shared
 * table. The blending helper draws on that table and falls back to core GL when the separate blend
 * function is absent.
 */
#include "platform/gl/GLFunctions.h"

#include <EGL/egl.h>

namespace gl {

namespace {

template <typename Function>
void fetch(Function& function, const char* name) {
    // The cast is unchecked, so the name has to belong to the function type of the member it
    // fills.
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
}

GLFunctions fetchAll() {
    GLFunctions functions;
    fetch(functions.genFramebuffers, "glGenFramebuffersOES");
    fetch(functions.deleteFramebuffers, "glDeleteFramebuffersOES");
    fetch(functions.bindFramebuffer, "glBindFramebufferOES");
    fetch(functions.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
    fetch(functions.checkFramebufferStatus, "glCheckFramebufferStatusOES");
    fetch(functions.genRenderbuffers, "glGenRenderbuffersOES");
    fetch(functions.deleteRenderbuffers, "glDeleteRenderbuffersOES");
    fetch(functions.bindRenderbuffer, "glBindRenderbufferOES");
    fetch(functions.renderbufferStorage, "glRenderbufferStorageOES");
    fetch(functions.blendFuncSeparate, "glBlendFuncSeparateOES");
    return functions;
}

} // namespace

bool GLFunctions::complete() const {
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
           checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage && blendFuncSeparate;
}

const GLFunctions& GLFunctions::get() {
    // The static is initialised once, even with several threads calling, and a lookup that gave
    // null is not tried again.
    static const GLFunctions functions = fetchAll();
    return functions;
}

// Needs a current context. Drawing alpha 0.5 over an opaque pixel gives alpha 0.5 + 0.5 x 1 = 1
// with the separate function; the plain one gives 0.25 + 0.5 = 0.75.
void blendSourceOver() {
    glEnable(GL_BLEND);
    if (auto separate = GLFunctions::get().blendFuncSeparate)
        separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace gl
