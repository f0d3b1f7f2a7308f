#pragma once

#include "platform/gl/EAGLView.h"
#include "platform/gl/EAGLViewDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace foundation {
class Thread;
}

namespace gl {

class RenderViewDelegate;

// A GL view that draws frames continuously on a render thread of its own while it runs, at
// most 50 a second, each frame under the render lock. Pacing and "now" come from the
// process's clock, so that on a simulated clock time moves only while the thread sleeps
// between frames. Destroying the view stops and joins its thread; the render delegate must
// outlive drawing (stop it, or destroy the view, first).
class RenderView : public EAGLView, public EAGLViewDelegate {
public:
    RenderView();
    ~RenderView() override;

    // Becomes its own delegate with autoresizing on, then makes the context and surface.
    bool initWithPixelFormat(std::uint32_t pixelFormat, std::uint32_t depthFormat,
                             bool preserveBackbuffer) override;
    // From an interface file: RGB565, no depth buffer, retained backing, unless a subclass
    // initialised the view already.
    void awakeFromInterface() override;

    void didResizeEAGLSurfaceForView(EAGLView& view) override;

    // Starts the render thread (nothing when it runs, or when the view has no context); stopGl lets it leave
    // after its current frame without waiting for it. A thread started before the last stop never draws
    // again, so there is never more than one drawing.
    void startGl();
    void stopGl();
    bool glRunning() const;
    // Frames per second measured over the last frames.
    double fps() const { return m_fps.load(); }

    RenderViewDelegate* renderDelegate() const { return m_renderDelegate; }
    void setRenderDelegate(RenderViewDelegate* delegate);

    // Draws one frame with dt on the calling thread, as the render thread does (for checks,
    // and for a still picture of the view).
    void drawFrame(double dt);

    // Registers the class for interface files under "RenderView".
    static void registerInterfaceClass();

private:
    struct RenderThread;

    void renderThread(std::uint64_t generation, RenderThread& self);
    bool stillWanted(std::uint64_t generation) const;
    void reapFinishedThreads();

    RenderViewDelegate* m_renderDelegate = nullptr; // guarded by the render lock
    bool m_glRunning = false;                       // guarded by the render lock
    std::atomic<std::uint64_t> m_generation = 0;
    std::atomic<double> m_fps = 0;
    bool m_initialised = false;
    std::vector<std::unique_ptr<RenderThread>> m_threads; // main thread only
};

} // namespace gl
