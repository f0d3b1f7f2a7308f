/*
 * Tests the GL view's surface, its render thread and how its frames mix with the views behind.
 * Some tests drive a view by hand with drawFrame; the timed ones start it under simulated time,
 * run the main loop for a given span and count the frames that a delegate saw. The delegate is
 * called from the view's thread while the test reads it, so it guards its counts with atomics and
 * a mutex. A running view has to be stopped or destroyed before its delegate goes away.
 */
#include "platform/gl/RenderView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLTools.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "tests/platform/gl/GLTestSupport.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

using gl::RenderView;

// A delegate that counts frames and notes their dt and whether two ever drew at once.
class CountingDelegate : public gl::RenderViewDelegate {
public:
    void draw(double dt) override {
        const int inside = ++m_inside;
        int seen = m_mostAtOnce.load();
        // Raises the maximum without a lock. A failed exchange reloads seen, and the loop ends
        // once seen is at least inside, so a higher value from another thread is never
        // overwritten.
        while (inside > seen && !m_mostAtOnce.compare_exchange_weak(seen, inside)) {
        }
        {
            std::lock_guard lock(m_mutex);
            m_dts.push_back(dt);
        }
        --m_inside;
    }
    void setupGl() override { ++m_setups; }

    std::vector<double> dts() const {
        // The copy is made under the lock, so the caller can walk it while frames are still being
        // added.
        std::lock_guard lock(m_mutex);
        return m_dts;
    }
    int frames() const { return static_cast<int>(dts().size()); }
    int mostAtOnce() const { return m_mostAtOnce.load(); }
    int setups() const { return m_setups.load(); }

private:
    std::atomic<int> m_inside = 0;
    std::atomic<int> m_mostAtOnce = 0;
    std::atomic<int> m_setups = 0;
    mutable std::mutex m_mutex;
    std::vector<double> m_dts;
};

void runMainLoop(double seconds) {
    foundation::RunLoop::main().runFor(seconds);
}

TEST(RenderViewTest, TheSurfaceIsTheBoundsInPixelsRounded) {
    struct Case {
        double width, height, scale;
        double pixelWidth, pixelHeight;
    };
    // Each side is points times scale, rounded to the nearest pixel: 10.3 gives 10 and 5.6 gives
    // 6.
    const Case cases[] = {
        {748, 383, 2, 1496, 766},
        {10.3, 5.6, 1, 10, 6},
        {100, 50, 1.5, 150, 75},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.width);
        auto view = gl_test::makeView(test.width, test.height, test.scale);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->surfaceSize(), (ui::Size{test.pixelWidth, test.pixelHeight}));
        EXPECT_NE(view->framebuffer(), 0u);
        EXPECT_EQ(view->pixelFormat(), gl::EAGLView::pixelFormatRGBA8);
        EXPECT_FALSE(view->isCurrentContext());
    }
}

TEST(RenderViewTest, AViewFromAnInterfaceFileGetsItsSurfaceOnceLoaded) {
    // The loader can make a RenderView from its name only once the class is registered.
    RenderView::registerInterfaceClass();
    auto objects = ui::InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "View", "frame": [0, 0, 100, 100], "subviews": [
            {"class": "RenderView", "frame": [10, 20, 64, 32]}]}]})",
        nullptr, "chart");
    ASSERT_TRUE(objects) << objects.error().message();
    ASSERT_EQ(objects->front()->subviews().size(), 1u);
    auto view = std::dynamic_pointer_cast<RenderView>(objects->front()->subviews()[0]);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->surfaceSize(), (ui::Size{64, 32}));
    // The text names no format, so the view takes its default, unlike makeView, which asks for
    // RGBA8.
    EXPECT_EQ(view->pixelFormat(), gl::EAGLView::pixelFormatRGB565);
    EXPECT_EQ(view->depthFormat(), 0u);
    EXPECT_TRUE(view->preservesBackbuffer());
    EXPECT_TRUE(view->autoresizesSurface());
    EXPECT_EQ(view->delegate(), view.get());
}

TEST(RenderViewTest, AResizeInsideALockedSectionRebuildsTheSurfaceAndSetsUpAgain) {
    auto view = gl_test::makeView(40, 30, 2);
    ASSERT_TRUE(view);
    CountingDelegate delegate;
    view->setRenderDelegate(&delegate);
    {
        // This thread already holds the render lock when layout rebuilds the surface, so the
        // rebuild must not block on it.
        std::lock_guard lock(view->renderLock());
        view->setFrame({0, 0, 50, 20});
        view->layoutIfNeeded();
        EXPECT_EQ(view->surfaceSize(), (ui::Size{100, 40}));
    }
    // The surface built in makeView came before the delegate was set, so only the rebuild is
    // counted.
    EXPECT_EQ(delegate.setups(), 1);
    // Same pixel size: nothing is rebuilt.
    view->setFrame({5, 5, 50, 20});
    view->layoutIfNeeded();
    EXPECT_EQ(delegate.setups(), 1);
    view->drawFrame(0);
    EXPECT_EQ(view->presentedFrame().frontWidth(), 100);
    EXPECT_EQ(view->presentedFrame().frontHeight(), 40);
    view->setRenderDelegate(nullptr);
}

TEST(RenderViewTest, OneSecondOfARunningViewDrawsFiftyFramesTheFirstWithDtZero) {
    testing_support::SimulatedTime time;
    auto view = gl_test::makeView(16, 16);
    ASSERT_TRUE(view);
    CountingDelegate delegate;
    view->setRenderDelegate(&delegate);
    view->startGl();
    // A second start must change nothing; another thread would double the frames to about 100.
    view->startGl();
    EXPECT_TRUE(view->glRunning());
    runMainLoop(1.0);
    view->stopGl();
    EXPECT_FALSE(view->glRunning());
    runMainLoop(0.1);

    const std::vector<double> dts = delegate.dts();
    // Fifty frames a second lie 0.02 s apart; the margin of 1 allows for a frame at either end of
    // the second.
    EXPECT_NEAR(static_cast<double>(dts.size()), 50, 1);
    ASSERT_FALSE(dts.empty());
    EXPECT_EQ(dts[0], 0);
    for (std::size_t i = 1; i < dts.size(); ++i)
        EXPECT_NEAR(dts[i], 0.02, 1e-9) << i;
    EXPECT_EQ(delegate.mostAtOnce(), 1);
    EXPECT_GT(view->fps(), 0);

    // Stopped: no more frames.
    const int frames = delegate.frames();
    runMainLoop(0.5);
    EXPECT_EQ(delegate.frames(), frames);
    // The view goes first because delegate, declared after it, would otherwise be destroyed while
    // the view still points at it.
    view.reset();
}

TEST(RenderViewTest, StoppingAndStartingAgainNeverLeavesTwoThreadsDrawing) {
    testing_support::SimulatedTime time;
    auto view = gl_test::makeView(16, 16);
    ASSERT_TRUE(view);
    CountingDelegate delegate;
    view->setRenderDelegate(&delegate);
    for (int round = 0; round < 20; ++round) {
        view->startGl();
        // The pauses of 0, 0.01, 0.02 and 0.03 s fall short of, on and past one frame of 0.02 s,
        // and the restarts right after give a stopping thread no simulated time to end.
        runMainLoop(0.01 * (round % 4));
        view->stopGl();
        view->startGl();
        view->stopGl();
        view->startGl();
    }
    const int before = delegate.frames();
    runMainLoop(1.0);
    // One thread draws: about fifty frames in the second, never two at once.
    EXPECT_NEAR(delegate.frames() - before, 50, 2);
    EXPECT_EQ(delegate.mostAtOnce(), 1);
    view->stopGl();
    runMainLoop(0.1);
    const int stopped = delegate.frames();
    runMainLoop(0.2);
    EXPECT_EQ(delegate.frames(), stopped);
}

TEST(RenderViewTest, DestroyingARunningViewStopsAndJoinsItsThread) {
    testing_support::SimulatedTime time;
    CountingDelegate delegate;
    auto view = gl_test::makeView(16, 16);
    ASSERT_TRUE(view);
    view->setRenderDelegate(&delegate);
    view->startGl();
    runMainLoop(0.1);
    // The delegate was declared before the view and so outlives it; a frame counted after this
    // would mean that the thread is still running.
    view.reset();
    const int frames = delegate.frames();
    EXPECT_GT(frames, 0);
    runMainLoop(0.2);
    EXPECT_EQ(delegate.frames(), frames);
}

TEST(RenderViewTest, ATransparentFrameShowsTheViewsBehindIt) {
    testing_support::SimulatedTime time;
    auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 20, 20});
    parent->setBackgroundColor(ui::Color{0, 1, 0, 1});
    auto view = gl_test::makeView(20, 20);
    ASSERT_TRUE(view);
    parent->addSubview(view);
    gl_test::FunctionDelegate delegate;
    delegate.onDraw = [&](double) {
        gl_test::beginPixelFrame(*view);
        // Red over the left half, half-transparent blue over the top right quarter.
        gl::GLTools& tools = gl::GLTools::getInstance();
        tools.drawRect(nullptr, {}, {0, 0, 0}, 10, 20, {255, 0, 0, 255}, 0);
        tools.drawRect(nullptr, {}, {10, 10, 0}, 10, 10, {0, 0, 255, 128}, 0);
        tools.flush();
    };
    view->setRenderDelegate(&delegate);
    view->drawFrame(0);
    view->setRenderDelegate(nullptr);
    runMainLoop(0);

    auto image = parent->renderToImage(1);
    struct Case {
        int x, y;
        ui::Color color;
    };
    // Rows count from the top here. At (15, 5) blue with alpha 128 / 255, about 0.5, lies over
    // green and gives half of each; applying the alpha twice would leave blue at 0.25. Nothing was
    // drawn at (15, 15), so the parent's green shows through.
    const Case cases[] = {
        {5, 5, {1, 0, 0, 1}},
        {5, 15, {1, 0, 0, 1}},
        {15, 15, {0, 1, 0, 1}},
        {15, 5, {0, 0.5, 0.5, 1}},
    };
    for (const Case& test : cases) {
        const ui::Color pixel = image->pixel(test.x, test.y);
        EXPECT_NEAR(pixel.red, test.color.red, 0.02) << test.x << "," << test.y;
        EXPECT_NEAR(pixel.green, test.color.green, 0.02) << test.x << "," << test.y;
        EXPECT_NEAR(pixel.blue, test.color.blue, 0.02) << test.x << "," << test.y;
        EXPECT_NEAR(pixel.alpha, 1, 0.02) << test.x << "," << test.y;
    }
}

} // namespace
