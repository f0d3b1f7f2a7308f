#include "app/settings/CalibrateViewController.h"

#include "app/settings/LevelSoundGate.h"
#include "core/settings/DefaultSettings.h"
#include "core/settings/SettingsData.h"
#include "engine/EventRecorderObjective.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/Accelerometer.h"
#include "platform/sensors/MotionManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/app/settings/SettingsFixture.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::CalibrateViewController;

std::vector<std::uint8_t> bytesOf(double value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

void postActivity(double value, std::int64_t mask = 4) {
    foundation::NotificationCenter::defaultCenter().post(
        "EventRecorder", nullptr,
        foundation::Dictionary{{"Mask", mask}, {"Data", foundation::Data(bytesOf(value))}});
}

class CalibrateViewControllerTest : public settings_testing::SettingsFixture {
protected:
    orvelle::LevelSoundGate gate; // a fresh process, as far as the level sounds know
    std::shared_ptr<CalibrateViewController> screen;
    std::vector<int> played;

    void SetUp() override {
        SettingsFixture::SetUp();
        orvelle::DataSource::data().setObject("AccelerometerNoMotionTheshold", 0.08);
        screen = std::make_shared<CalibrateViewController>(&gate);
        screen->setLevelPlayer([this](int level) { played.push_back(level); });
        show(screen);
    }
    void start() {
        if (!screen->calibrationStarted())
            tapStartButton();
        ASSERT_TRUE(screen->calibrationStarted());
    }
    void tapStartButton() { driver.tap(*screen->startButton()); }
    // What the main loop shows once it has taken the posted updates.
    void settle() { foundation::RunLoop::main().runPending(); }
    std::vector<std::string> indicatorImages() const {
        std::vector<std::string> names;
        for (ui::ImageView* indicator : screen->indicators())
            names.push_back(indicator->image() ? indicator->image()->name() : "");
        return names;
    }
    static std::vector<std::string> imagesFor(std::vector<int> states) {
        std::vector<std::string> names;
        for (int state : states)
            names.push_back("placement_" + std::to_string(state + 1) + ".png");
        return names;
    }
    void expectStopped() {
        EXPECT_FALSE(screen->calibrationStarted());
        EXPECT_EQ(screen->startButton()->currentTitle(), "Start");
        EXPECT_EQ(screen->startButton()->backgroundImage()->name(), "btn_place_start.png");
        EXPECT_EQ(indicatorImages(), imagesFor({0, 0, 0, 0, 0}));
    }
};

TEST_F(CalibrateViewControllerTest, OpensStoppedWithFittedLabelsAndSwitchesByTheButton) {
    expectStopped();
    for (int tag : {201, 202, 203}) {
        auto* label = dynamic_cast<ui::Label*>(screen->view().viewWithTag(tag));
        ASSERT_NE(label, nullptr) << tag;
        EXPECT_FALSE(label->text().empty()) << tag;
        // Every line of the explanation is shown: the label is as high as its text.
        EXPECT_GE(label->frame().height(), label->sizeThatFits({label->frame().width(), 10000}).height)
            << tag;
        EXPECT_GT(label->frame().height(), 20) << tag;
    }
    tapStartButton();
    EXPECT_TRUE(screen->calibrationStarted());
    EXPECT_EQ(screen->startButton()->currentTitle(), "Stop");
    EXPECT_EQ(screen->startButton()->backgroundImage()->name(), "btn_set_stop.png");
    EXPECT_EQ(screen->startButton()->backgroundImage(ui::StateHighlighted)->name(),
              "btn_set_stop_pressed.png");
    EXPECT_EQ(screen->startButton()->image()->name(), "btn_set_stop_icon.png");
    postActivity(2.0);
    settle();
    tapStartButton();
    expectStopped();
}

TEST_F(CalibrateViewControllerTest, IndicatorsFollowTheActivity) {
    start();
    struct Case {
        double activity;
        std::vector<int> states;
    };
    const Case cases[] = {
        {0.25, {2, 0, 0, 0, 0}}, {0.7, {2, 2, 1, 0, 0}}, {2.0, {2, 2, 2, 2, 2}}, {0.05, {0, 0, 0, 0, 0}},
        {0.1, {1, 0, 0, 0, 0}},  {1.3, {2, 2, 2, 2, 1}}, {1.4, {2, 2, 2, 2, 2}}, {-1.0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        postActivity(c.activity);
        settle();
        EXPECT_EQ(indicatorImages(), imagesFor(c.states)) << c.activity;
    }
}

TEST_F(CalibrateViewControllerTest, OnlyMotionActivityWithAWholeValueCounts) {
    start();
    postActivity(0.25);
    settle();
    played.clear();
    struct Case {
        const char* what;
        foundation::Dictionary userInfo;
    };
    const Case cases[] = {
        {"noise level", {{"Mask", 1}, {"Data", foundation::Data(bytesOf(2.0))}}},
        {"motion level", {{"Mask", 2}, {"Data", foundation::Data(bytesOf(2.0))}}},
        {"sleep phase", {{"Mask", 8}, {"Data", foundation::Data(bytesOf(2.0))}}},
        {"short data", {{"Mask", 4}, {"Data", foundation::Data{0, 0, 0, 0x40}}}},
        {"no data", {{"Mask", 4}}},
        {"no mask", {{"Data", foundation::Data(bytesOf(2.0))}}},
    };
    for (const Case& c : cases) {
        foundation::NotificationCenter::defaultCenter().post("EventRecorder", nullptr, c.userInfo);
        settle();
        EXPECT_EQ(indicatorImages(), imagesFor({2, 0, 0, 0, 0})) << c.what;
    }
    EXPECT_TRUE(played.empty());
}

TEST_F(CalibrateViewControllerTest, ActivityAboveTheThresholdPlaysItsLevel) {
    orvelle::DataSource::data().setObject("AccelerometerNoMotionTheshold", 0.15);
    start();
    struct Case {
        double activity;
        std::vector<int> played; // new level sounds
    };
    // Each case a second after the last, so that only the threshold and the level decide.
    const Case cases[] = {
        {0.12, {}},  // lights indicator 0, but is no motion
        {0.15, {}},  // at the threshold is still none
        {0.16, {0}}, //
        {0.3, {1}},  {0.6, {2}}, {5.0, {2}},
    };
    for (const Case& c : cases) {
        played.clear();
        postActivity(c.activity);
        settle();
        EXPECT_EQ(played, c.played) << c.activity;
        driver.runFor(1.0);
    }
}

TEST_F(CalibrateViewControllerTest, ALevelRepeatsAtMostOnceASecondButANewLevelPlaysAtOnce) {
    start();
    struct Step {
        double after; // seconds since the previous step
        double activity;
        bool plays;
    };
    const Step steps[] = {
        {0, 0.5, true},    // the first sound after the start of the process always plays
        {0.5, 0.5, false}, // level 1 again within the second
        {0.4, 0.5, false}, //
        {0.1, 0.5, true},  // a second after it last played
        {0.5, 0.2, true},  // level 0: a different level
        {0.0, 0.9, true},  // level 2 right after level 0
        {0.5, 1.1, false}, // level 2 again
    };
    double clock = 0;
    for (const Step& step : steps) {
        driver.runFor(step.after);
        clock += step.after;
        played.clear();
        postActivity(step.activity);
        settle();
        EXPECT_EQ(played.size(), step.plays ? 1u : 0u) << "v " << step.activity << " at " << clock;
    }
}

TEST_F(CalibrateViewControllerTest, LeavingWhileRunningStopsAndDropsWhatWasUnderWay) {
    start();
    postActivity(0.9); // measured, not yet shown
    navigation->setViewControllers({std::make_shared<ui::ViewController>("Elsewhere")}, false);
    driver.finishAnimations();
    settle();
    expectStopped();
    EXPECT_TRUE(played.empty());

    // Coming back shows the start button; the test stays off until asked.
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    expectStopped();
    postActivity(0.9);
    settle();
    EXPECT_EQ(indicatorImages(), imagesFor({0, 0, 0, 0, 0}));

    // A screen that has gone takes no update.
    start();
    postActivity(0.9);
    navigation->setViewControllers({std::make_shared<ui::ViewController>("Elsewhere")}, false);
    driver.finishAnimations();
    screen.reset();
    settle();
    EXPECT_TRUE(played.empty());
}

// The engine's own calibration run on a replayed movement: the activity arrives on the
// motion thread inside the engine's lock.
class CalibrateWithEngineTest : public CalibrateViewControllerTest {
protected:
    std::unique_ptr<orvelle::EventRecorderObjective> engine;

    void SetUp() override {
        orvelle::DataSource::data().modify([](foundation::Dictionary& values) {
            values = {};
            orvelle::DefaultSettings::initDefaultData(values, {0, 1, 2, 3});
        });
        CalibrateViewControllerTest::SetUp();
        // Still for two seconds, turning over for two, still again.
        std::filesystem::path motion = home.path() / "motion.csv";
        std::ofstream out(motion);
        for (int sample = 0; sample < 800; ++sample) {
            double t = sample * 0.01;
            bool moving = t >= 2 && t < 4;
            double swing = moving ? (sample % 20 < 10 ? 0.6 : -0.6) : 0;
            out << t << "," << swing << "," << 0 << "," << 1 + swing / 2 << "\n";
        }
        out.close();
        sensors::AccelerometerOptions options;
        options.replayFile = motion;
        auto accelerometer = sensors::makeAccelerometer("replay", options);
        ASSERT_TRUE(accelerometer) << accelerometer.error().message();
        orvelle::EngineServices services;
        services.settings = &orvelle::DataSource::data();
        services.motion = std::make_unique<sensors::MotionManager>(std::move(*accelerometer));
        engine = std::make_unique<orvelle::EventRecorderObjective>(std::move(services));
        screen->setEngine(engine.get());
        // Waiting for animations let the clock run up to a minute ahead of a busy main
        // thread: use that minute up now, so that the replay moves only as the test runs.
        driver.runFor(61);
    }
    void TearDown() override {
        if (screen)
            screen->setEngine(nullptr);
        engine.reset();
        CalibrateViewControllerTest::TearDown();
    }
    int litIndicators() const {
        int lit = 0;
        for (const std::string& name : indicatorImages())
            lit += name != "placement_1.png";
        return lit;
    }
};

TEST_F(CalibrateWithEngineTest, AReplayedMovementLightsTheIndicatorsThenTheyRest) {
    start();
    int mostLit = 0;
    for (int step = 0; step < 40; ++step) {
        driver.runFor(0.1);
        mostLit = std::max(mostLit, litIndicators());
    }
    EXPECT_GE(mostLit, 2);
    EXPECT_FALSE(played.empty());
    driver.runFor(3);
    EXPECT_EQ(litIndicators(), 0);
    tapStartButton();
    expectStopped();
}

TEST_F(CalibrateWithEngineTest, LeavingWhileTheMotionThreadReportsNeverWaitsForIt) {
    start();
    driver.runFor(2.5); // in the movement
    for (int round = 0; round < 20; ++round) {
        // Stop and start again while the motion thread reports twice a second.
        navigation->setViewControllers({std::make_shared<ui::ViewController>("Elsewhere")}, false);
        driver.runFor(0.05);
        navigation->setViewControllers({screen}, false);
        start();
        driver.runFor(0.2);
    }
    navigation->setViewControllers({std::make_shared<ui::ViewController>("Elsewhere")}, false);
    driver.finishAnimations();
    expectStopped();
}

} // namespace
