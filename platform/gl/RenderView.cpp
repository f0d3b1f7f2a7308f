/*
 * Runs the frame loop of a GL view on a separate thread and lets the view be started, stopped and
 * destroyed around it. startGl gives each thread a generation number, and the thread goes on while
 * m_glRunning holds and its number is the current one. Both are checked under the render lock,
 * which also covers drawing, surface setup and changes of the delegate. Threads that have left
 * stay in m_threads until a later startGl or the destructor joins them.
 */
#include "platform/gl/RenderView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"
#include "platform/gl/RenderViewDelegate.h"
#include "platform/ui/InterfaceLoader.h"

#include <algorithm>

namespace gl {

namespace {

// Seconds between frame starts; 0.02 gives the limit of 50 frames a second.
constexpr double framePeriod = 0.02;
constexpr int framesPerMeasure = 10;
// Seconds after which the frame count starts afresh, so that fps follows recent speed and not the
// average since the start.
constexpr double measureWindow = 10;

} // namespace

// One started render thread: the thread itself and whether its body has returned (so that
// joining it cannot wait on a sleep).
struct RenderView::RenderThread {
    std::atomic<bool> finished = false;
    std::unique_ptr<foundation::Thread> thread;
};

RenderView::RenderView() = default;

// The lock is released before joining, because a render thread needs it once more to see that it
// should leave.
RenderView::~RenderView() {
    {
        std::lock_guard lock(renderLock());
        m_glRunning = false;
        ++m_generation;
    }
    for (auto& started : m_threads) {
        // Wakes a thread that sleeps between frames; it then sees that it is no longer wanted.
        started->thread->loop().stop();
        started->thread->join();
    }
}

bool RenderView::initWithPixelFormat(std::uint32_t pixelFormat, std::uint32_t depthFormat,
                                     bool preserveBackbuffer) {
    // Set before the base class makes the surface, so that a notification raised meanwhile already
    // reaches this object.
    setDelegate(this);
    setAutoresizesSurface(true);
    m_initialised = EAGLView::initWithPixelFormat(pixelFormat, depthFormat, preserveBackbuffer);
    return m_initialised;
}

void RenderView::awakeFromInterface() {
    EAGLView::awakeFromInterface();
    if (!m_initialised)
        initWithPixelFormat(pixelFormatRGB565, 0, true);
}

void RenderView::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("RenderView", [] { return std::make_shared<RenderView>(); });
}

// The lock keeps setupGl from running in the middle of a frame on the render thread.
void RenderView::didResizeEAGLSurfaceForView(EAGLView&) {
    std::lock_guard lock(renderLock());
    setCurrentContext();
    if (m_renderDelegate)
        m_renderDelegate->setupGl();
}

// Waits for a frame in progress on another thread, so the old delegate is out of use there on
// return.
void RenderView::setRenderDelegate(RenderViewDelegate* delegate) {
    std::lock_guard lock(renderLock());
    m_renderDelegate = delegate;
}

bool RenderView::glRunning() const {
    std::lock_guard lock(renderLock());
    return m_glRunning;
}

void RenderView::startGl() {
    std::lock_guard lock(renderLock());
    if (m_glRunning)
        return;
    if (!context()) {
        foundation::log("GL view: not drawing, it has no GL context");
        return;
    }
    m_glRunning = true;
    // Outdates earlier threads: if thread 1 is still asleep when the view is stopped and started
    // again, m_glRunning is true once more, but 1 no longer equals 2 and it leaves.
    const std::uint64_t generation = ++m_generation;
    reapFinishedThreads();
    auto started = std::make_unique<RenderThread>();
    // The record lives on the heap, so this reference stays good when m_threads grows or is
    // reordered.
    RenderThread& self = *started;
    started->thread = std::make_unique<foundation::Thread>(
        "render", [this, generation, &self](foundation::RunLoop&) { renderThread(generation, self); });
    m_threads.push_back(std::move(started));
}

void RenderView::stopGl() {
    std::lock_guard lock(renderLock());
    m_glRunning = false;
    if (!m_threads.empty())
        m_threads.back()->thread->loop().stop();
}

// Joins threads that have set finished and keeps the others in order, so startGl does not wait for
// one that still sleeps.
void RenderView::reapFinishedThreads() {
    auto finished = std::stable_partition(m_threads.begin(), m_threads.end(),
                                          [](const auto& started) { return !started->finished.load(); });
    for (auto it = finished; it != m_threads.end(); ++it)
        (*it)->thread->join();
    m_threads.erase(finished, m_threads.end());
}

bool RenderView::stillWanted(std::uint64_t generation) const {
    return m_glRunning && m_generation.load() == generation;
}

void RenderView::drawFrame(double dt) {
    std::lock_guard lock(renderLock());
    if (!setCurrentContext())
        return;
    if (m_renderDelegate)
        m_renderDelegate->draw(dt);
    swapBuffers();
    // The context is free for the next thread that draws or rebuilds the surface.
    clearCurrentContext();
}

void RenderView::renderThread(std::uint64_t generation, RenderThread& self) {
    // The thread's priority is advisory and left to the system's scheduler.
    foundation::Clock& clock = foundation::Clock::shared();
    foundation::ClockWaiter* waiter = foundation::ThreadWaiterScope::find(clock);
    double windowStart = clock.monotonic();
    double frameStart = windowStart;
    double dt = 0;
    int frames = 0;
    m_fps = 0;

    // drawFrame locks again on this same thread, so the render lock has to be recursive.
    std::unique_lock lock(renderLock());
    while (stillWanted(generation)) {
        drawFrame(dt);
        lock.unlock();

        ++frames;
        const double now = clock.monotonic();
        // Ten frames in 0.2 seconds give 50. The second condition avoids a division by zero when a
        // simulated clock has not moved.
        if (frames % framesPerMeasure == 0 && now > windowStart)
            m_fps = frames / (now - windowStart);
        if (now - windowStart > measureWindow) {
            frames = 0;
            windowStart = now;
        }
        // Sleeps in the thread's own waiter, so that a stop wakes it at once.
        const double deadline = frameStart + framePeriod;
        while (clock.monotonic() < deadline && m_generation.load() == generation) {
            if (waiter)
                waiter->waitUntil(deadline);
            else
                clock.sleepUntil(deadline);
        }

        lock.lock();
        const double frameEnd = clock.monotonic();
        // Covers drawing and sleep together: a frame drawn in 0.005 s sleeps about 0.015 s and
        // gives a dt near 0.02, while one that took 0.03 s does not sleep and gives 0.03. Lost
        // time is not caught up.
        dt = frameEnd - frameStart;
        frameStart = frameEnd;
    }
    lock.unlock();
    // Set after the lock is released: startGl joins finished threads while holding that lock, so a
    // finished thread must not need it again.
    self.finished = true;
}

} // namespace gl
