/*
 * Renders made-up nights through GLGraphView, reads each frame back as an image and compares it
 * with a stored snapshot. A table of pictures gives the curves, clip names, mode and optional zoom
 * and touch; for each one the test writes a night into a temporary folder, points a new view at
 * it, draws one frame and reads it back. The whole table runs at screen scales 1 and 2. The scale
 * and the clock setting are global, so the test restores them after its loops.
 */
#include "history/graph/GLGraphView.h"

#include "core/settings/DataSource.h"
#include "engine/EREvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/engine/NightFiles.h"
#include "tests/history/NightFolders.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using orvelle::GLGraphView;

constexpr double NightStart = 1700000000.0; // 22:13 UTC

// A night of seconds whose motion and noise columns hold motion(i) and noise(i), with empty
// clip files of those names.
std::filesystem::path writeNight(const std::filesystem::path& stat, int seconds,
                                 const std::function<double(int)>& motion,
                                 const std::function<double(int)>& noise,
                                 const std::vector<std::string>& clips) {
    const std::filesystem::path folder = stat / nights_testing::folderName(NightStart);
    std::filesystem::create_directories(folder);
    engine_testing::Bytes log;
    // The log counts time from the start of 2001 in UTC, which is 978307200 seconds after the Unix
    // epoch, so this night begins at 721692800. The flags name the two columns that follow.
    log.float64(NightStart - 978307200.0).int32(orvelle::ER_EVENT_NOISE_LEVEL | orvelle::ER_EVENT_ACTIVITY);
    // Noise is written before motion, the reverse of the parameter order; swapping them would
    // exchange the two curves in the chart.
    for (int i = 0; i < seconds; ++i)
        log.float64(noise(i)).float64(motion(i));
    engine_testing::writeFile(folder / "eventlog.dat", log.data);
    for (const std::string& clip : clips)
        engine_testing::writeFile(folder / clip, {});
    return folder;
}

// Movement that rises and falls, with bursts every 50 minutes.
double wave(int i) {
    // The sine swings between 0.2 and 2.2, and the first 200 of every 3000 seconds add 1.5:
    // wave(0) is 2.7, while wave(200) is about 1.59.
    return 1.2 + std::sin(i / 500.0) + (i % 3000 < 200 ? 1.5 : 0);
}

// A quiet room with loud stretches of varying loudness.
double noisy(int i) {
    // The first 300 seconds of every 2400 range from 1 to 7, starting at 4; from second 300 the
    // value drops to 0.3.
    return i % 2400 < 300 ? 4 + 3 * std::sin(i / 40.0) : 0.3;
}

struct Picture {
    const char* name;
    int mode;
    std::function<double(int)> motion, noise;
    std::vector<std::string> clips;
    double zoom = 0; // 0: the whole night
    double position = 0;
    double heldAt = -1; // points from the left where a held finger shows the time
};

TEST(GraphReadBackTest, FramesReadBackAsTheChartShowsThem) {
    testing_support::TemporaryHome home;
    orvelle::DataSource::data().setObject("Clocks24hMode", false);
    const auto flat = [](int) { return 0.8; };
    const auto silent = [](int) { return 0.0; };
    const std::vector<std::string> clips = {"audio-1200-1205.wav", "audio-1300-1302.wav",
                                            "audio-9000-9004.wav", "audio-20000-20001.wav"};
    const Picture pictures[] = {
        {"flat-noise", 3, flat, flat, clips},
        {"phases-mode0", 0, wave, wave, {}},
        {"noise-over-phases-mode2", 2, wave, noisy, clips, 4, 600, 300},
        {"noise-mode3", 3, wave, noisy, clips},
        {"silent-noise-hatch", 3, wave, silent, {}},
    };
    for (double scale : {1.0, 2.0}) {
        ui::Screen::main().setScale(scale);
        for (const Picture& picture : pictures) {
            const std::string name = std::string("history/chart-") + picture.name + (scale == 2 ? "@2x" : "");
            SCOPED_TRACE(name);
            testing_support::TemporaryDirectory stat;
            auto graph = GLGraphView::make({0, 0, 748, 383});
            if (!graph) {
                // GTEST_SKIP leaves the test at once, so the scale has to be put back here: the
                // reset after the loops would not run.
                ui::Screen::main().setScale(1);
                GTEST_SKIP() << "no GL surface";
            }
            graph->setWorkDir(
                writeNight(stat.path(), 8 * 3600, picture.motion, picture.noise, picture.clips));
            graph->setActiveMode(picture.mode);
            if (picture.zoom > 0)
                graph->setWindow(picture.zoom, picture.position);
            if (picture.heldAt >= 0) {
                {
                    // The touch changes the view's state under its render lock, and the inner
                    // scope releases the lock before the indicator is shown and the frame drawn.
                    std::lock_guard lock(graph->renderLock());
                    graph->state().navigation.touchesBegan(1, picture.heldAt);
                }
                graph->showTimeIndicator();
            }
            graph->drawFrame(0);
            // An empty result means the image matches; otherwise the text describes the difference
            // and appears in the failure.
            const std::string difference =
                testing_support::compareWithSnapshot(*graph->glToUIImage(), name, 4, 0.002);
            EXPECT_EQ(difference, "");
        }
    }
    ui::Screen::main().setScale(1);
    orvelle::DataSource::data().removeObjectForKey("Clocks24hMode");
}

} // namespace
