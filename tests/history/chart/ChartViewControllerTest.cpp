/*
 * Drives the chart's view controller inside a headless window and checks what its buttons, the
 * graph, analytics hits and app notifications do to one another. The fixture writes a night folder
 * to a temporary directory, loads it back as an item and hands it to the controller, which passes
 * the folder on to the graph. A test must first call view(), then skip if there is no GL surface,
 * and only then let the chart appear. Graph state is read under the graph's render lock. Time,
 * home directory, time zone and the stored events are replaced or marked per test, so one test
 * does not see another's.
 */
#include "history/chart/ChartViewController.h"

#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "core/settings/DataSource.h"
#include "engine/EREvents.h"
#include "history/StatisticsItem.h"
#include "history/graph/GLGraphView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using orvelle::ChartViewController;
using orvelle::GLGraphView;

constexpr double NightStart = 1780000000.0;

// The chart in a headless window, over night folders written by the test.
class ChartViewControllerTest : public ::testing::Test {
protected:
    // The body relies on the members being built already: the temporary home and the simulated
    // clock exist before settings are replaced and logging starts. The mark is taken after
    // startGAN, so hits queued by earlier tests or by the start itself stay out of events().
    ChartViewControllerTest() : zone("UTC") {
        GLGraphView::registerInterfaceClass();
        orvelle::DataSource::data().replace({});
        orvelle::KREventsLogger::logger().startGAN("chart-test", 0);
        eventsMark = orvelle::AnalyticsClient::shared().queuedHits().size();
        chart = std::make_shared<ChartViewController>();
        window.addSubview(chart->viewShared());
    }
    // The chart is told to disappear only if its view was loaded, since a test may end before
    // that. After a test that has already called viewDidDisappear this is a second call, so the
    // controller has to bear being told twice.
    ~ChartViewControllerTest() override {
        if (chart->isViewLoaded())
            chart->viewDidDisappear(false);
    }

    // A night of two hours, with clip files when asked.
    std::shared_ptr<const orvelle::StatisticsItem> night(double start, std::vector<std::string> clips = {}) {
        // One value a second for 7200 seconds, matching lengthSeconds below. The wave stays
        // between 0.2 and 2.2, so it never reaches zero or goes negative.
        std::vector<double> values(7200);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = 1.2 + std::sin(double(i) / 300.0);
        nights_testing::NightFolder folder{
            .name = nights_testing::folderName(start),
            .stats = nights_testing::StoredStats{.cycles = 1, .lengthSeconds = 7200, .cycleMinutes = {90}},
            .logMask = orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_NOISE_LEVEL,
            .logValues = values,
            .clips = std::move(clips)};
        nights_testing::writeNightFolder(stat.path(), folder);
        auto item = orvelle::StatisticsItem::itemWithFolderName(folder.name, stat.path());
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded here and the null item still goes back to the caller.
        EXPECT_NE(item, nullptr);
        return item;
    }
    // The order matters: the item is set first so that viewWillAppear has a night to show, and
    // layout runs last so that frames are settled before a test reads or taps them.
    void appear(std::shared_ptr<const orvelle::StatisticsItem> item) {
        chart->setData(std::move(item));
        chart->viewWillAppear(false);
        window.layoutIfNeeded();
    }
    bool switchShows(const char* name) const {
        return chart->switchImageView()->image() == ui::Image::named(name);
    }
    double alphaOf(int tag) const { return chart->phasesButtonsView()->viewWithTag(tag)->alpha(); }
    std::vector<std::string> events() const {
        std::vector<std::string> result;
        foundation::Array hits = orvelle::AnalyticsClient::shared().queuedHits();
        // Each hit becomes "action label value". Hits before the mark are skipped, and a hit
        // lacking one of the three keys would break the dereferences below.
        for (std::size_t i = eventsMark; i < hits.size(); ++i) {
            const foundation::Dictionary& hit = *hits[i].dictionary();
            result.push_back(*hit.find("action")->string() + " " + *hit.find("label")->string() + " " +
                             std::to_string(hit.find("value")->intValue()));
        }
        return result;
    }

    testing_support::TemporaryHome home;
    testing_support::ScopedTimeZone zone;
    // The clock starts one day after NightStart, so the first night lies in the past and a night
    // at NightStart + 86400 starts just now.
    testing_support::SimulatedTime time{foundation::Clock::absoluteTime(NightStart + 86400)};
    testing_support::TemporaryDirectory stat;
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    // Declared after the home, the clock and the directory, so this reference is released before
    // they are torn down.
    std::shared_ptr<ChartViewController> chart;
    std::size_t eventsMark = 0;
};

// A macro and not a helper, because GTEST_SKIP returns from the function it stands in and has to
// leave the test body itself. It reads glView(), so it goes after chart->view().
#define REQUIRE_GL()                                                                                         \
    if (!chart->glView())                                                                                    \
    GTEST_SKIP() << "no GL surface"

TEST_F(ChartViewControllerTest, ModesFollowTheButtonsAndANightWithoutClipsShowsPhasesOnly) {
    chart->view();
    REQUIRE_GL();
    EXPECT_EQ(chart->glView()->frame().size, (ui::Size{748, 383}));
    EXPECT_EQ(chart->glView()->palette().sleepStateLineColor, gl::GLColor::fromNumber(0xff3e2f28));
    EXPECT_EQ(chart->glView()->palette().audioNoiseFillColor, gl::GLColor::fromNumber(0x54c39e75));
    auto withClips = night(NightStart, {"audio-100-110.wav"});
    appear(withClips);
    EXPECT_TRUE(chart->glView()->glRunning());
    EXPECT_EQ(chart->glView()->workDir(), withClips->folderPath());
    EXPECT_FALSE(chart->noisesButton()->isHidden());
    EXPECT_TRUE(chart->phasesButton()->isSelected());
    EXPECT_TRUE(switchShows("btn_phases.png"));

    struct Step {
        int tag;
        std::int32_t mode;
        const char* image;
    };
    // Tag 12 picks mode 2 and tag 11 picks mode 0. Tag 99 belongs to neither button: sent while
    // mode 2 is on, it leaves mode, image and selection as they were.
    for (const Step& step : {Step{12, 2, "btn_noises.png"}, Step{99, 2, "btn_noises.png"},
                             Step{11, 0, "btn_phases.png"}, Step{12, 2, "btn_noises.png"}}) {
        ui::Button sender;
        sender.setTag(step.tag);
        chart->switchChartMode(sender);
        EXPECT_EQ(chart->chartMode(), step.mode) << step.tag;
        EXPECT_EQ(chart->glView()->activeMode(), step.mode);
        EXPECT_TRUE(switchShows(step.image));
        EXPECT_EQ(chart->noisesButton()->isSelected(), step.mode == 2);
        EXPECT_EQ(chart->phasesButton()->isSelected(), step.mode == 0);
    }
    // Four presses give four hits. The press with tag 99 is logged too, with the unchanged mode 2,
    // which is why the second entry repeats the first.
    EXPECT_EQ(events(), (std::vector<std::string>{"SELECTED_CHART_MODE_CHANGED chartMode 2",
                                                  "SELECTED_CHART_MODE_CHANGED chartMode 2",
                                                  "SELECTED_CHART_MODE_CHANGED chartMode 0",
                                                  "SELECTED_CHART_MODE_CHANGED chartMode 2"}));

    // In the noises mode, a night without clips: back to phases, without the noises button.
    auto withoutClips = night(NightStart + 86400);
    chart->setData(withoutClips);
    // setData alone is not relied on to refresh the visible chart; redrawChart follows it, and the
    // mode, the buttons and the graph's folder are checked after that.
    chart->redrawChart();
    EXPECT_EQ(chart->chartMode(), 0);
    EXPECT_EQ(chart->glView()->activeMode(), 0);
    EXPECT_TRUE(chart->noisesButton()->isHidden());
    EXPECT_FALSE(chart->phasesButton()->isUserInteractionEnabled());
    EXPECT_TRUE(chart->phasesButton()->isSelected());
    EXPECT_TRUE(switchShows("btn_phases_only.png"));
    EXPECT_EQ(chart->glView()->workDir(), withoutClips->folderPath());
    EXPECT_TRUE(chart->glView()->glRunning());

    // The night with clips again keeps the phases mode it was left in.
    chart->setData(withClips);
    chart->redrawChart();
    EXPECT_TRUE(chart->phasesButton()->isUserInteractionEnabled());
    EXPECT_TRUE(switchShows("btn_phases.png"));
}

TEST_F(ChartViewControllerTest, LegendButtonsOpenOneExplanationAndATouchOnTheGraphClosesIt) {
    chart->view();
    REQUIRE_GL();
    appear(night(NightStart));
    for (ui::Button* button : {chart->lightNoteButton(), chart->remNoteButton(), chart->deepNoteButton()}) {
        // The buttons are turned by 4.712389 radians, three quarters of a circle. atan2 answers
        // between -pi and pi, so the same angle comes back as 4.712389 - 6.283185 = -1.570796.
        EXPECT_NEAR(std::atan2(button->transform().b, button->transform().a), 4.712389 - 2 * M_PI, 1e-6);
        EXPECT_TRUE(button->titleLabel().adjustsFontSizeToFitWidth());
    }
    // The turned button stands upright: a tap near its upper end, outside its unturned frame's
    // height, still reaches it.
    ui::Rect deep = chart->deepNoteButton()->frame();
    EXPECT_GT(deep.height(), deep.width());
    // Converting to a null view gives window coordinates, which is what the driver taps in. The
    // point is 8 points below the upper end of the turned frame.
    ui::Point top = chart->phasesButtonsView()->convertPointToView({deep.midX(), deep.minY() + 8}, nullptr);

    struct Step {
        ui::Button* sender;
        double light, rem, deep;
    };
    // The second press on the same button closes its own explanation, leaving 0, 0, 0. The last
    // step then opens one from the closed state.
    for (const Step& step : {Step{chart->lightNoteButton(), 1, 0, 0}, Step{chart->remNoteButton(), 0, 1, 0},
                             Step{chart->remNoteButton(), 0, 0, 0}, Step{chart->deepNoteButton(), 0, 0, 1}}) {
        if (step.sender == chart->deepNoteButton())
            driver.tap(top);
        else
            chart->toggleDetailInfo(step.sender);
        // Alphas are compared exactly with 0 and 1, so the fades have to be run to their end
        // first.
        driver.finishAnimations();
        EXPECT_EQ(alphaOf(1), step.light);
        EXPECT_EQ(alphaOf(3), step.rem);
        EXPECT_EQ(alphaOf(5), step.deep);
        EXPECT_EQ(chart->lightNoteButton()->isSelected(), step.light == 1);
        EXPECT_EQ(chart->deepNoteButton()->isSelected(), step.deep == 1);
    }

    // The wheel over the graph zooms it, with the explanation open.
    double zoom = [&] {
        // The lambda bounds the lock: it is released before the wheel event below makes the view
        // change its viewport.
        std::lock_guard lock(chart->glView()->renderLock());
        return chart->glView()->state().viewport.zoom;
    }();
    driver.scrollWheel(chart->glView()->convertPointToView({560, 190}, nullptr), {0, -40});
    {
        std::lock_guard lock(chart->glView()->renderLock());
        // Zoom is seconds per pixel, so a smaller number means closer in.
        EXPECT_LT(chart->glView()->state().viewport.zoom, zoom);
    }

    // A touch on the graph posts "HideInfo": the open explanation closes.
    ui::Point graph = chart->glView()->convertPointToView({400, 200}, nullptr);
    driver.tap(graph);
    driver.finishAnimations();
    EXPECT_EQ(alphaOf(5), 0);
    EXPECT_FALSE(chart->deepNoteButton()->isSelected());
}

TEST_F(ChartViewControllerTest, TheBackgroundStopsDrawingAndPlaybackAndActivityResumesTheSameNight) {
    chart->view();
    REQUIRE_GL();
    auto item = night(NightStart, {"audio-100-110.wav"});
    appear(item);
    // Two seconds a pixel from second 3000. Even the full view width of 748 pixels would end at
    // 3000 + 1496 = 4496, well inside the 7200 seconds, so the position is not clamped and can be
    // compared later.
    chart->glView()->setWindow(2, 3000);
    auto& center = foundation::NotificationCenter::defaultCenter();

    // The checks follow at once, without running the driver, so the notification has to take
    // effect before post returns.
    center.post("UIApplicationDidEnterBackgroundNotification");
    EXPECT_FALSE(chart->glView()->glRunning());
    EXPECT_FALSE(chart->glView()->isPlaying());
    {
        std::lock_guard lock(chart->glView()->renderLock());
        EXPECT_EQ(chart->glView()->state().playQueue.front(), nullptr);
    }

    center.post("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(chart->glView()->glRunning());
    EXPECT_FALSE(chart->glView()->isPlaying());
    {
        // Not loaded again: the window on the night stays where it was.
        std::lock_guard lock(chart->glView()->renderLock());
        EXPECT_DOUBLE_EQ(chart->glView()->state().viewport.position, 3000);
    }

    // Once the chart is gone, the program's activity no longer starts it.
    chart->viewDidDisappear(false);
    EXPECT_FALSE(chart->glView()->glRunning());
    center.post("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(chart->glView()->glRunning());
}

} // namespace
