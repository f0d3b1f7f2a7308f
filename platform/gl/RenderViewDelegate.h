#pragma once

namespace gl {

// What a RenderView draws: setupGl after each creation of its surface, draw once a frame,
// both with the view's context current and its render lock held, draw on the render thread.
class RenderViewDelegate {
public:
    virtual ~RenderViewDelegate() = default;
    // Seconds since the previous frame; 0 for the first frame after startGl.
    virtual void draw(double dt) = 0;
    virtual void setupGl() {}
};

} // namespace gl
