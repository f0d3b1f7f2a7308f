#pragma once

namespace gl {

class EAGLView;

// Told by a GL view after every creation of its surface, with the view's context current
// and its render lock held.
class EAGLViewDelegate {
public:
    virtual ~EAGLViewDelegate() = default;
    virtual void didResizeEAGLSurfaceForView(EAGLView& view) = 0;
};

} // namespace gl
