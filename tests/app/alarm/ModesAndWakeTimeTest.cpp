/*
 * Checks the alarm screen's mode arrows, wake time texts, description font, full-screen dimming
 * and wheel picker by driving a headless window and reading back views and stored settings. The
 * tests that need given settings write them first and then call viewDidAppear or reopen the
 * popover, because that is when the stored values reach the views. Taps and drags go through the
 * fixture's driver, and finishAnimations runs before the state after a transition is read. The two
 * table tests call static functions and need no screen; they tie minutes since midnight to texts
 * and to wheel rows.
 */
#include "app/alarm/SetAlarmViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "tests/app/alarm/AlarmScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using orvelle::AlarmClockViewController;
using orvelle::SetAlarmViewController;
using ModesTest = alarm_test::AlarmScreenFixture;
using WakeTimePickerTest = alarm_test::AlarmScreenFixture;

// Hands out a reference, so a setObject in a test changes the same data the screen reads and
// writes.
orvelle::SettingsData& settings() {
    return orvelle::DataSource::data();
}

TEST_F(ModesTest, TheArrowsWrapAroundTheModeListAndStoreTheShownMode) {
    // The arrows are found by tag, -1 for back and 1 for forward. The reference casts throw if a
    // view of another kind carries the tag.
    ui::Button& previous = dynamic_cast<ui::Button&>(*driver.findByTag(-1));
    ui::Button& next = dynamic_cast<ui::Button&>(*driver.findByTag(1));
    const auto& modes = delegate->allModes();
    // The wrap checks rest on this list: one step back from 0 lands on 3, and one step forward
    // from 3 lands on 0 again.
    ASSERT_EQ(modes, (std::vector<std::int64_t>{0, 1, 2, 3}));
    settings().setObject("AlarmMode", std::int64_t(0));
    screen().viewDidAppear(false);

    driver.tap(previous);
    EXPECT_EQ(settings().integerForKey("AlarmMode"), 3);
    EXPECT_EQ(screen().alarmModeButton()->title(), "Custom");
    driver.tap(next);
    EXPECT_EQ(settings().integerForKey("AlarmMode"), 0);
    EXPECT_EQ(screen().alarmModeButton()->title(), "Alarm");
    driver.tap(next);
    EXPECT_EQ(settings().integerForKey("AlarmMode"), 1);
    // Twelve characters are exactly the length of the expected words, so the rest of the
    // description may vary.
    EXPECT_EQ(screen().descriptionLabel()->text().substr(0, 12), "Wakes you in");
}

TEST_F(ModesTest, ModesThatRingNothingHideTheWakeTime) {
    struct Case {
        std::int64_t mode;
        std::int64_t customAwakeMode;
        bool noAlarm;
        const char* icon;
    };
    // Mode 3 appears twice because its result hangs on CustomAwakeMode: 0 hides the wake time as
    // mode 2 does, with the same icon, while 2 keeps it.
    const Case cases[] = {
        {0, 1, false, "mode_icon_1.png"}, {1, 1, false, "mode_icon_2.png"}, {2, 1, true, "mode_icon_3.png"},
        {3, 0, true, "mode_icon_3.png"},  {3, 2, false, "mode_icon_4.png"},
    };
    // Stored as minutes since midnight: 425 reads as 7:05 on the 24-hour clock set below.
    settings().setObject("WakeUpTime", std::int64_t(7 * 60 + 5));
    settings().setObject("Clocks24hMode", true);
    for (const Case& c : cases) {
        settings().setObject("AlarmMode", c.mode);
        settings().setObject("CustomAwakeMode", c.customAwakeMode);
        screen().viewDidAppear(false);
        EXPECT_EQ(screen().isNoAlarmMode(), c.noAlarm) << c.mode;
        EXPECT_EQ(screen().wakeTimeLabel()->text(), c.noAlarm ? "-- : --" : "7:05") << c.mode;
        EXPECT_EQ(screen().setAlarmTimeButton()->isEnabled(), !c.noAlarm) << c.mode;
        auto icon = screen().alarmModeButton()->backgroundImage();
        // Stops here on a missing icon, since a null on both sides would pass the comparison that
        // follows.
        ASSERT_NE(icon, nullptr) << c.icon;
        EXPECT_EQ(icon, ui::Image::named(c.icon)) << c.mode;
    }
}

TEST_F(ModesTest, TheDescriptionFontShrinksToFitAndNeverBelowEleven) {
    settings().setObject("AlarmMode", std::int64_t(1));
    screen().viewDidAppear(false);
    ui::Label& label = *screen().descriptionLabel();
    EXPECT_EQ(label.font().pointSize(), 17); // the panel's text fits at full size

    // The smaller height comes last, because the check after the loop reads the font it leaves
    // behind. A new frame alone is not relied on to refit the text, so the update is called by
    // hand.
    for (double height : {40.0, 2.0}) {
        label.setFrame({label.frame().x(), label.frame().y(), label.frame().width(), height});
        screen().updateAlarmModeDescription();
        double size = label.font().pointSize();
        EXPECT_GE(size, 11);
        EXPECT_LT(size, 17);
        // At 11 the shrinking has reached its floor and the text may overflow, so a fit is
        // demanded only for larger sizes.
        if (size > 11) {
            EXPECT_LE(label.font().sizeOfText(label.text(), label.bounds().width()).height, height);
        }
    }
    EXPECT_EQ(label.font().pointSize(), 11); // two points high: nothing fits
}

TEST_F(ModesTest, SwipesDimOnlyInFullScreenInStepsOfATenth) {
    // A positive dy moves down and dims; a negative one moves up and brightens. The sideways part
    // is zero unless a call asks for drift.
    auto swipe = [this](double dy, double dx = 0) {
        ui::Point from{700, 300};
        driver.drag(from, {from.x + dx, from.y + dy}, 0.1, 1); // one move, straight to the end
    };
    swipe(60);
    // The 60 points are more than the 45 that count as a step later, so it is the missing full
    // screen that keeps the overlay clear.
    EXPECT_EQ(screen().fadingViewAlpha(), 0) << "idle";

    delegate->mainController()->fullScreenMode();
    driver.finishAnimations();
    ASSERT_TRUE(screen().isFullScreenMode());
    // Two near misses: 39 points are too short, and 45 points do not count when the finger also
    // drifts 11 points sideways.
    swipe(39);
    swipe(45, 11);
    EXPECT_EQ(screen().fadingViewAlpha(), 0);
    for (int step = 1; step <= 12; ++step) {
        swipe(45);
        // Ten swipes reach full dimming, so steps 11 and 12 expect the value to stay at the cap.
        // The tolerance absorbs the rounding of repeated tenths.
        EXPECT_NEAR(screen().fadingViewAlpha(), std::min(step, 10) / 10.0, 1e-9) << step;
    }
    // Compared exactly, unlike in the loop: ten additions of 0.1 give slightly less than 1, so the
    // surplus swipes must end on the cap itself.
    EXPECT_EQ(screen().fadingViewAlpha(), 1.0);
    EXPECT_EQ(screen().fadingView()->alpha(), 1.0);
    // Ten swipes would undo the dimming; the two extra ones check that the value stops at 0.
    for (int step = 1; step <= 12; ++step)
        swipe(-45);
    EXPECT_EQ(screen().fadingViewAlpha(), 0.0);
    EXPECT_TRUE(screen().fadingIndicatorImageView()->isHidden());

    // The same call toggles, so this second one leaves full screen.
    delegate->mainController()->fullScreenMode();
    driver.finishAnimations();
    EXPECT_FALSE(screen().isFullScreenMode());
    EXPECT_FALSE(screen().startAlarmView()->isHidden());
}

TEST(WakeTimeTextTest, TwelveAndTwentyFourHourTexts) {
    struct Case {
        std::int64_t minutes;
        bool clock24h;
        const char* text;
    };
    // Minutes 0 and 720 are the traps of the 12-hour clock, as both show hour 12. The 24-hour text
    // keeps an unpadded hour but pads the minutes: 5 gives 0:05.
    const Case cases[] = {
        {0, false, "12:00 am"},    {59, false, "12:59 am"}, {720, false, "12:00 pm"}, {780, false, "1:00 pm"},
        {1439, false, "11:59 pm"}, {5, true, "0:05"},       {1439, true, "23:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmClockViewController::wakeTimeText(c.minutes, c.clock24h), c.text) << c.minutes;
}

TEST(WakeTimeRowsTest, StoredMinutesShowOnTheWheelsAndBack) {
    struct Case {
        std::int64_t minutes;
        bool clock24h;
        std::vector<int> rows;
    };
    // On the 12-hour wheels row 0 is hour 1, so hour 12 sits in row 11. For example 1439 is 11:59
    // pm, rows 10, 59 and 1. On the 24-hour wheels the hour is its own row and there is no third
    // wheel.
    const Case cases[] = {
        {0, false, {11, 0, 0}},   {720, false, {11, 0, 1}},  {1439, false, {10, 59, 1}},
        {30, false, {11, 30, 0}}, {750, false, {11, 30, 1}}, {5, true, {0, 5}},
        {1439, true, {23, 59}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetAlarmViewController::rowsForMinutes(c.minutes, c.clock24h), c.rows) << c.minutes;
        EXPECT_EQ(SetAlarmViewController::minutesForRows(c.rows, c.clock24h), c.minutes) << c.minutes;
    }
}

TEST_F(WakeTimePickerTest, TurningAWheelStoresTheWholeTimeAndRedrawsTheMainScreen) {
    settings().setObject("AlarmMode", std::int64_t(0));
    settings().setObject("WakeUpTime", std::int64_t(0));
    settings().setObject("Clocks24hMode", false);
    screen().viewDidAppear(false);
    driver.tap(*screen().setAlarmTimeButton());
    driver.finishAnimations();
    ui::PopoverController* popover = screen().popoverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (ui::Size{240, 245}));
    auto& picker =
        *dynamic_cast<SetAlarmViewController&>(popover->contentViewController()).wakeTimePickerView();
    // Midnight is 12:00 am, hence the last hour row and the AM row.
    EXPECT_EQ(ui::HeadlessControls::pickerSelection(picker), (std::vector<int>{11, 0, 0}));
    EXPECT_EQ(ui::HeadlessControls::pickerRows(picker, 0).back(), "12");
    EXPECT_EQ(ui::HeadlessControls::pickerRows(picker, 2), (std::vector<std::string>{"AM", "PM"}));

    ui::HeadlessControls::turnPicker(driver, picker, 1, 30); // only the minutes: 12:30 am
    EXPECT_EQ(settings().integerForKey("WakeUpTime"), 30);
    EXPECT_EQ(screen().wakeTimeLabel()->text(), "12:30 am");
    // The hour and minute wheels keep their rows, so the half day adds 720 to the stored 30.
    ui::HeadlessControls::turnPicker(driver, picker, 2, 1); // 12:30 pm
    EXPECT_EQ(settings().integerForKey("WakeUpTime"), 750);
    EXPECT_EQ(screen().wakeTimeLabel()->text(), "12:30 pm");

    // Rotating closes the popover; the next opening follows the 24-hour setting.
    screen().didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    driver.finishAnimations();
    EXPECT_FALSE(popover->isPopoverVisible());
    settings().setObject("Clocks24hMode", true);
    driver.tap(*screen().setAlarmTimeButton());
    driver.finishAnimations();
    // Fetched anew from the screen, since the earlier picker belongs to the popover that was
    // closed.
    auto& picker24 =
        *dynamic_cast<SetAlarmViewController&>(screen().popoverController()->contentViewController())
             .wakeTimePickerView();
    // The stored 750 minutes survive the change of clock: 12 * 60 + 30.
    EXPECT_EQ(ui::HeadlessControls::pickerSelection(picker24), (std::vector<int>{12, 30}));
    ui::HeadlessControls::turnPicker(driver, picker24, 0, 0);
    // The turn before made it 0:30, so this one leaves 5 minutes past midnight.
    ui::HeadlessControls::turnPicker(driver, picker24, 1, 5);
    EXPECT_EQ(settings().integerForKey("WakeUpTime"), 5);
    EXPECT_EQ(screen().wakeTimeLabel()->text(), "0:05");
}

} // namespace
