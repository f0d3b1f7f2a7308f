#pragma once

// Private to the toolkit's own sources: it includes the GLES headers.
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace gl {

// The extension functions that the system's GLES 1 library does not export: frame buffers,
// render buffers and the separate blend function, fetched once from EGL. Any thread.
struct GLFunctions {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLBLENDFUNCSEPARATEOESPROC blendFuncSeparate = nullptr;

    // Whether every function was found.
    bool complete() const;

    static const GLFunctions& get();
};

// Blending of (source alpha, one minus source alpha) that leaves a frame's alpha valid for
// premultiplied compositing: the destination alpha is source alpha plus what shows through,
// not the source alpha squared.
void blendSourceOver();

} // namespace gl
