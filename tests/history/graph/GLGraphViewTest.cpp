#include "history/graph/GLGraphView.h"

#include "core/settings/DataSource.h"
#include "engine/EREvents.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/WaveClip.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/history/NightFolders.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using orvelle::GLGraphView;

constexpr double NightStart = 1700000000.0;

// Motion and noise of a night: a slow wave, loud where clips start.
std::vector<double> values(int seconds) {
    std::vector<double> result(static_cast<std::size_t>(seconds));
    for (int i = 0; i < seconds; ++i)
        result[std::size_t(i)] = 1.2 + std::sin(i / 300.0);
    return result;
}

void writeClip(const std::filesystem::path& path) {
    auto clip = media::WaveClip::create(path, 8000);
    ASSERT_TRUE(clip) << clip.error().message();
    std::vector<std::int16_t> samples(800, 0);
    (*clip)->write(samples.data(), std::int64_t(samples.size()));
    ASSERT_TRUE((*clip)->close());
}

// A graph of 1059 x 600 points in a window, so that the plotting rectangle is 1024 pixels wide.
class GLGraphViewTest : public ::testing::Test {
protected:
    GLGraphViewTest() {
        orvelle::DataSource::data().setObject("Clocks24hMode", false);
        view = GLGraphView::make({0, 0, 1059, 600});
        if (view)
            window.addSubview(view);
    }
    ~GLGraphViewTest() override { orvelle::DataSource::data().removeObjectForKey("Clocks24hMode"); }

    // A night folder of seconds with the given clips ("audio-a-b.wav"; playable unless empty).
    std::filesystem::path night(int seconds, const std::vector<std::string>& clips = {},
                                const std::vector<std::string>& empty = {}, double start = NightStart) {
        nights_testing::NightFolder folder{.name = nights_testing::folderName(start),
                                           .logMask =
                                               orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_NOISE_LEVEL,
                                           .logValues = values(seconds),
                                           .clips = empty};
        std::filesystem::path path = nights_testing::writeNightFolder(stat.path(), folder);
        for (const std::string& clip : clips)
            writeClip(path / clip);
        return path;
    }

    orvelle::GraphViewport viewport() const {
        std::lock_guard lock(view->renderLock());
        return view->state().viewport;
    }
    // Where a clip's marker is, in points of the view (y downward).
    ui::Point marker(std::int32_t start) const {
        std::lock_guard lock(view->renderLock());
        for (const orvelle::SoundEventInfo& clip : view->state().night.clips)
            if (clip.start == start)
                return {double(view->state().viewport.soundEventDisplayX(start)), 600.0 - clip.y};
        ADD_FAILURE() << "no clip at " << start;
        return {};
    }
    std::int32_t playingStart() const {
        std::lock_guard lock(view->renderLock());
        const orvelle::SoundEventInfo* front = view->state().playQueue.front();
        return front ? front->start : -1;
    }

    testing_support::SimulatedTime time;
    testing_support::TemporaryHome home;
    testing_support::TemporaryDirectory stat;
    ui::Window window{{1059, 600}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<GLGraphView> view;
};

#define REQUIRE_GL()                                                                                         \
    if (!view)                                                                                               \
    GTEST_SKIP() << "no GL surface"

TEST_F(GLGraphViewTest, ANightOpensWholeAndWithinItself) {
    REQUIRE_GL();
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    EXPECT_EQ(viewport().graphRect, (gl::GLRect{36, 72, 1024, 527}));

    view->setWorkDir(night(7200));
    EXPECT_DOUBLE_EQ(viewport().zoom, 7200.0 / 1024);
    EXPECT_EQ(viewport().nightLength, 7200);
    view->setWindow(1, 5000);
    EXPECT_DOUBLE_EQ(viewport().position, 5000);

    // A 20-minute night: the hour-wide window, and the position clamped back to its start.
    view->setWorkDir(night(1200, {}, {}, NightStart + 86400));
    EXPECT_DOUBLE_EQ(viewport().zoom, 3600.0 / 1024);
    EXPECT_DOUBLE_EQ(viewport().position, 0);

    // A folder without a log shows nothing, and draws.
    testing_support::TemporaryDirectory empty;
    view->setWorkDir(empty.path());
    view->drawFrame(0);
    EXPECT_FALSE(view->state().night.motionGraph);
}

TEST_F(GLGraphViewTest, TouchDownHidesTheInfoAndAHeldFingerShowsTheTime) {
    REQUIRE_GL();
    view->setWorkDir(night(7200));
    int hidden = 0;
    foundation::Observation observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "HideInfo", nullptr, [&](const foundation::Notification&) { ++hidden; });

    driver.touchDown(1, {136, 300});
    EXPECT_EQ(hidden, 1);
    EXPECT_NEAR(view->state().navigation.touchTime(), 100 * 7200.0 / 1024, 1e-9);
    driver.runFor(0.2);
    EXPECT_FALSE(view->state().timeIndicatorShown);
    driver.runFor(0.1);
    EXPECT_TRUE(view->state().timeIndicatorShown);
    driver.touchUp(1, {136, 300});
    EXPECT_FALSE(view->state().timeIndicatorShown);

    // A finger that moves first never shows it.
    driver.touchDown(1, {136, 300});
    driver.runFor(0.1);
    driver.touchMove(1, {140, 300});
    driver.runFor(0.5);
    EXPECT_FALSE(view->state().timeIndicatorShown);
    driver.touchUp(1, {140, 300});
    EXPECT_EQ(hidden, 2);
}

TEST_F(GLGraphViewTest, PinchAndWheelZoomAboutTheirCentre) {
    REQUIRE_GL();
    view->setWorkDir(night(7200));
    const double maxZoom = viewport().zoom;
    // The time under the centre (in the view's own measure) stays under it.
    const auto timeAt = [this](double x) { return viewport().position + x * viewport().zoom; };

    view->setWindow(maxZoom / 2, 1000);
    const double before = timeAt(500);
    driver.scrollWheel({500, 300}, {0, -40});
    EXPECT_DOUBLE_EQ(viewport().zoom, maxZoom / 2 * 0.9);
    EXPECT_NEAR(timeAt(500), before, 1e-6);
    driver.scrollWheel({500, 300}, {0, 80});
    EXPECT_NEAR(viewport().zoom, maxZoom / 2 * 0.9 * 1.1 * 1.1, 1e-12);

    // Spreading the fingers far apart zooms in down to a sixth of a second a pixel, no further.
    for (int i = 0; i < 8; ++i)
        driver.pinch({500, 300}, 100, 180);
    EXPECT_DOUBLE_EQ(viewport().zoom, 1.0 / 6);
    // Pinching together stops at the whole night.
    for (int i = 0; i < 12; ++i)
        driver.pinch({500, 300}, 180, 100);
    EXPECT_DOUBLE_EQ(viewport().zoom, maxZoom);
    // A pinch lifts without a fling.
    EXPECT_EQ(viewport().velocity, 0);
}

TEST_F(GLGraphViewTest, APanThatLiftsWhileMovingFlingsAndSlowsDown) {
    REQUIRE_GL();
    view->setWorkDir(night(7200));
    view->setWindow(1, 3000);
    // Moves of 40 points every 0.02 s, the last one 0.05 s before the lift.
    driver.touchDown(1, {600, 300});
    for (int step = 1; step <= 5; ++step) {
        driver.runFor(0.02);
        driver.touchMove(1, {600.0 - 40 * step, 300});
    }
    driver.runFor(0.05);
    driver.touchUp(1, {400, 300});
    const double velocity = viewport().velocity;
    EXPECT_NEAR(velocity, 40 * viewport().zoom / 0.05, 1e-3);
    EXPECT_GT(velocity, 0) << "a swipe to the left moves on into the night";
    EXPECT_LE(velocity, 1920 * viewport().zoom);
    view->drawFrame(0.02);
    EXPECT_LT(viewport().velocity, velocity);
    for (int frame = 0; frame < 50 && viewport().velocity != 0; ++frame)
        view->drawFrame(0.1);
    EXPECT_EQ(viewport().velocity, 0);
}

TEST_F(GLGraphViewTest, TappingAMarkerPlaysItsClipsAndTappingAgainStops) {
    REQUIRE_GL();
    // Two clips close together (one marker at the whole night) and one far away.
    view->setWorkDir(night(7200, {"audio-600-601.wav", "audio-610-611.wav", "audio-5000-5001.wav"}));
    view->setActiveMode(3);
    ASSERT_EQ(view->state().displayList.size(), 2u);

    driver.tap(marker(600));
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(playingStart(), 600);
    // An interruption skips to the next clip of the marker, then to none.
    media::AudioSession::shared().postInterruption(true);
    driver.runFor(0.01);
    EXPECT_EQ(playingStart(), 610);
    EXPECT_TRUE(view->isPlaying());

    // Another marker stops the first queue and starts its own.
    driver.tap(marker(5000));
    EXPECT_EQ(playingStart(), 5000);
    // The playing marker again: stops.
    driver.tap(marker(5000));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(playingStart(), -1);

    // Away from the markers: stops too.
    driver.tap(marker(600));
    driver.tap({900, 100});
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(playingStart(), -1);

    // Markers take taps only in the noise modes.
    view->setActiveMode(0);
    driver.tap(marker(600));
    EXPECT_FALSE(view->isPlaying());
}

TEST_F(GLGraphViewTest, ClipsPlayOutOneAfterAnother) {
    REQUIRE_GL();
    view->setWorkDir(night(7200, {"audio-600-601.wav", "audio-610-611.wav"}));
    view->setActiveMode(3);
    driver.tap(marker(600));
    EXPECT_EQ(playingStart(), 600);
    // The output plays on SDL's dummy device in real time: wait for it, at most a few seconds.
    const auto waitWhilePlaying = [this](std::int32_t start) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (playingStart() == start && std::chrono::steady_clock::now() < limit) {
            driver.runFor(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    waitWhilePlaying(600);
    EXPECT_EQ(playingStart(), 610);
    waitWhilePlaying(610);
    EXPECT_EQ(playingStart(), -1);
    EXPECT_FALSE(view->isPlaying());
}

TEST_F(GLGraphViewTest, AClipThatWillNotOpenPlaysNothingAndStaysQueued) {
    REQUIRE_GL();
    view->setWorkDir(night(7200, {}, {"audio-600-601.wav"}));
    view->setActiveMode(2);
    driver.tap(marker(600));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(playingStart(), 600);
    // Loading another night leaves nothing of this one playing or queued.
    view->setWorkDir(night(3600, {}, {}, NightStart + 86400));
    EXPECT_EQ(playingStart(), -1);
}

TEST_F(GLGraphViewTest, NothingReachesADestroyedView) {
    REQUIRE_GL();
    view->setWorkDir(night(7200, {"audio-600-601.wav"}));
    view->setActiveMode(3);
    driver.tap(marker(600));
    ASSERT_TRUE(view->isPlaying());
    driver.touchDown(1, {300, 300});
    view->removeFromSuperview();
    view.reset();
    media::AudioSession::shared().postInterruption(true);
    driver.runFor(1);
    driver.touchUp(1, {300, 300});
}

TEST_F(GLGraphViewTest, AnInterfaceFileMakesTheGraphByItsClassName) {
    GLGraphView::registerInterfaceClass();
    auto objects = ui::InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "View", "frame": [0, 0, 800, 400], "subviews": [
            {"class": "GLGraphView", "frame": [0, 0, 748, 383]}]}]})",
        nullptr, "chart");
    ASSERT_TRUE(objects) << objects.error().message();
    auto graph = std::dynamic_pointer_cast<GLGraphView>(objects->front()->subviews().at(0));
    ASSERT_TRUE(graph);
    if (!graph->context())
        GTEST_SKIP() << "no GL surface";
    EXPECT_EQ(graph->renderDelegate(), graph.get());
    EXPECT_EQ(graph->surfaceSize(), (ui::Size{748, 383}));
    EXPECT_EQ(graph->palette().sleepStateFillColor, gl::GLColor::fromNumber(0x80ff00a5));
}

TEST(GLGraphViewImageTest, TheStillImageIsTheChartsSizeAtTheScreensScale) {
    testing_support::TemporaryHome home;
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ui::Screen::main().setScale(scale);
        auto graph = GLGraphView::make({0, 0, 748, 383});
        if (!graph) {
            ui::Screen::main().setScale(1);
            GTEST_SKIP() << "no GL surface";
        }
        graph->drawFrame(0);
        std::shared_ptr<ui::Image> image = graph->glToUIImage();
        EXPECT_EQ(image->pixelWidth(), scale == 2 ? 1496 : 748);
        EXPECT_EQ(image->pixelHeight(), scale == 2 ? 766 : 383);
    }
    ui::Screen::main().setScale(1);
}

} // namespace
