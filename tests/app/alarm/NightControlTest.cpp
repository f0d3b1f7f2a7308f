/*
 * Follows a night from the slide that starts it through rings and snoozes to the stop, with the
 * stories and alerts that come of it. A posted "DoAlarm" triggers the ring, which begins on a
 * later run loop turn, so the tests run the driver before they look for sound or buttons. Results
 * are read from the screen, the shared SoundManager, the stories recorded by the fixture and the
 * advert service's call log. Tests that go through several nights on one screen dismiss leftover
 * alerts between them.
 */
#include "app/alarm/skins/Arrow.h"
#include "app/alarm/skins/ArrowClockViewController.h"
#include "app/alarm/skins/ClockSkinsManager.h"
#include "app/alarm/skins/CustomClockViewController.h"
#include "app/alarm/skins/DigitalClockViewController.h"
#include "core/settings/DataSource.h"
#include "core/sound/SoundManager.h"
#include "platform/foundation/NotificationCenter.h"

#include "platform/ui/Button.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewMap.h"
#include "tests/app/alarm/AlarmScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using alarm_test::AlarmScreenFixture;
using NightControlTest = AlarmScreenFixture;

void doAlarm() {
    foundation::NotificationCenter::defaultCenter().post("DoAlarm");
}

TEST_F(NightControlTest, ASlideShortOfTheEndSpringsBackAndOneToOrPastTheEndStartsTheNight) {
    ui::ScrollView& track = *screen().startAlarmScrollView();
    // The track rests scrolled by its width less the button's, and sliding lowers the offset
    // towards 0. With a track of 300 and a button of 60, rest is 240, and a slide of rest - 30
    // ends at offset 30, short of the end.
    double rest = track.frame().width() - screen().startAlarmButton()->frame().width();
    ASSERT_EQ(track.contentOffset().x, rest);

    slide(rest - 30);
    EXPECT_FALSE(screen().alarmStarted());
    EXPECT_EQ(track.contentOffset().x, rest);
    EXPECT_TRUE(facebook().wentToBed.empty());

    // The start time is bracketed between two clock readings, so the test does not depend on the
    // moment within the slide at which it is stored.
    double before = time->clock().now();
    slide(rest + 80); // past the end: the track does not bounce, the offset is exactly 0
    EXPECT_TRUE(screen().alarmStarted());
    EXPECT_TRUE(screen().isFullScreenMode());
    EXPECT_FALSE(screen().stopButton()->isHidden());
    // Snooze is faded out by its alpha rather than hidden, so isHidden would not tell whether it
    // can be seen.
    EXPECT_EQ(screen().snoozeButton()->alpha(), 0);
    EXPECT_EQ(facebook().wentToBed.size(), 1u);
    EXPECT_EQ(count("KRAdvertService.beginIgnoringPresentEvents"), 1u);
    foundation::Value started = orvelle::DataSource::data().objectForKey("AlarmStartTimeKey");
    ASSERT_NE(started.date(), nullptr);
    EXPECT_GE(started.date()->absoluteTime, before);
    EXPECT_LE(started.date()->absoluteTime, time->clock().now());
    EXPECT_TRUE(delegate->mainController()->fullScreenButton()->isHidden());
}

TEST_F(NightControlTest, TheWentToBedStoryNamesThePlayingLullOnlyWhenOneWillPlay) {
    auto& sounds = orvelle::SoundManager::Instance();
    // Silence is also of the lull type, so both items come out of one pass: the first lull with
    // sound, and a silent one.
    std::shared_ptr<orvelle::SoundItem> lull, silence;
    for (const auto& item : sounds.allSounds()) {
        if (item->soundType() != orvelle::kSoundTypeLull)
            continue;
        if (item->isSilence())
            silence = item;
        else if (!lull)
            lull = item;
    }
    ASSERT_TRUE(lull && silence);
    struct Case {
        std::int64_t duration;
        std::shared_ptr<orvelle::SoundItem> sound;
        std::optional<std::string> melody;
    };
    // A duration of 0 means that no lull plays even though one is selected, and silence counts as
    // no melody even with 30. Only the last row names a lull, by its untranslated name.
    const Case cases[] = {
        {0, lull, std::nullopt},
        {30, silence, std::nullopt},
        {30, lull, lull->displayNameNotLocalized()},
    };
    for (const Case& c : cases) {
        auto& settings = orvelle::DataSource::data();
        settings.setObject("MusicDuration", c.duration);
        settings.setObject("SelectedMusicId", c.sound->soundId());
        screen().startAlarm();
        ASSERT_FALSE(facebook().wentToBed.empty());
        // The stories pile up over the cases, so the last one belongs to this night.
        EXPECT_EQ(facebook().wentToBed.back().melody, c.melody) << c.duration;
        screen().stopPressed();
        // Stopping a night without statistics raises an alert. The loop ends once no alert is
        // visible, and the next case starts without one in the way.
        while (auto* alert = ui::AlertView::visibleAlert())
            alert->dismiss(0, false);
    }
}

TEST_F(NightControlTest, TheRingComesOnALaterTurnAndSnoozingTwiceRingsThreeTimes) {
    screen().startAlarm();
    driver.finishAnimations();
    // The user dimmed the screen during the night; each ring clears the overlay, each snooze
    // brings it back.
    ui::Point from{700, 200};
    // The night is in full screen, where a 45-point swipe down dims by a tenth; two of them give
    // the 0.2 that snoozing must restore.
    driver.drag(from, {from.x, from.y + 45}, 0.1, 1);
    driver.drag(from, {from.x, from.y + 45}, 0.1, 1);
    ASSERT_NEAR(screen().fadingViewAlpha(), 0.2, 1e-9);

    auto& sounds = orvelle::SoundManager::Instance();
    // The first two rounds end in a snooze. The third leaves the loop while the alarm still rings,
    // so that the stop below happens during a ring.
    for (int ring = 0; ring < 3; ++ring) {
        doAlarm();
        EXPECT_EQ(screen().snoozeButton()->alpha(), 0) << "rang within the notification, ring " << ring;
        driver.runFor(0.1);
        driver.finishAnimations();
        EXPECT_EQ(screen().snoozeButton()->alpha(), 1) << ring;
        EXPECT_TRUE(screen().snoozeButton()->isUserInteractionEnabled()) << ring;
        EXPECT_EQ(screen().fadingView()->alpha(), 0) << ring;
        ASSERT_TRUE(sounds.isPlaying()) << ring;
        if (ring == 2)
            break;
        // Tapped rather than called, so the button must really take touches by now.
        driver.tap(*screen().snoozeButton());
        driver.finishAnimations();
        EXPECT_FALSE(sounds.isPlaying()) << ring;
        EXPECT_EQ(screen().snoozeButton()->alpha(), 0) << ring;
        EXPECT_FALSE(screen().snoozeButton()->isUserInteractionEnabled()) << ring;
        EXPECT_NEAR(screen().fadingView()->alpha(), 0.2, 1e-9) << ring;
    }
    // Read while the sound still plays; the wake-up story must carry this name after the stop has
    // silenced it.
    std::string ringing = sounds.curPlayItem()->displayNameNotLocalized();

    driver.tap(*screen().stopButton());
    driver.finishAnimations();
    EXPECT_FALSE(screen().alarmStarted());
    EXPECT_FALSE(screen().isFullScreenMode());
    EXPECT_FALSE(sounds.isPlaying());
    EXPECT_TRUE(screen().stopButton()->isHidden());
    EXPECT_EQ(screen().fadingView()->alpha(), 0);
    // One story for the whole night, however often it rang.
    ASSERT_EQ(facebook().wokeUp.size(), 1u);
    EXPECT_EQ(facebook().wokeUp.front().melody, ringing);
    EXPECT_EQ(count("KRAdvertService.stopIgnoringPresentEvents"), 1u);
    EXPECT_FALSE(delegate->mainController()->fullScreenButton()->isHidden());

    // A "DoAlarm" after stop does not ring.
    doAlarm();
    // Without this turn the check would prove nothing, since even a valid ring is silent until the
    // loop runs.
    driver.runFor(0.1);
    EXPECT_FALSE(sounds.isPlaying());
}

// Where a face draws its dial or digits, in window points.
ui::Rect dialOf(orvelle::AlarmClockViewController& screen) {
    // No face offers its dial directly, so it is reached as the superview of a part that lies on
    // it. The photo face is asked first, then the type of the current clock controller tells
    // arrows from digits.
    const ui::View* dial = nullptr;
    if (auto* photo = screen.customClockViewController())
        dial = photo->switchClockModeButton()->superview();
    else if (auto* arrows = dynamic_cast<orvelle::ArrowClockViewController*>(screen.clockViewController()))
        dial = arrows->alarmArrow()->superview();
    else if (auto* digits = dynamic_cast<orvelle::DigitalClockViewController*>(screen.clockViewController()))
        dial = digits->timeLabel()->superview();
    // A face of another kind gives an empty rectangle, which the caller's width check turns into a
    // failure.
    return dial ? dial->convertRectToView(dial->bounds(), nullptr) : ui::Rect{};
}

// Looks the outlet up in the described view map and returns its frame in whole points. A name that
// is not listed gives an empty rectangle, which the caller reports as not shown.
ui::Rect shownFrame(const foundation::Dictionary& map, const std::string& outlet) {
    const foundation::Array* views = map["views"].array();
    // A missing list is replaced by an empty array. The conditional yields a temporary, which the
    // loop keeps alive while it runs.
    for (const foundation::Value& view : views ? *views : foundation::Array{})
        if (view["name"].stringValue() == outlet)
            return {double(view["x"].intValue()), double(view["y"].intValue()), double(view["w"].intValue()),
                    double(view["h"].intValue())};
    return {};
}

TEST_F(NightControlTest, WhileRingingSnoozeAndStopStandClearOfEveryFace) {
    screen().startAlarm();
    doAlarm();
    driver.runFor(0.1);
    driver.finishAnimations();
    const std::size_t skins = orvelle::ClockSkinsManager::instance().skinsInfoArray().size();
    ASSERT_GT(skins, 0u);
    for (std::size_t skin = 0; skin < skins; ++skin) {
        SCOPED_TRACE(skin);
        orvelle::DataSource::data().setObject("CurrentClockSkin", std::int64_t(skin));
        // Storing the index is not enough; the running screen swaps its face on this call, while
        // the alarm goes on ringing.
        screen().reloadClockSkin();
        driver.runFor(0.1);
        const ui::Rect dial = dialOf(screen());
        ASSERT_GT(dial.width(), 0);
        const foundation::Dictionary map = ui::ViewMap::describe(window);
        for (const char* outlet : {"snoozeButton", "stopButton"}) {
            const ui::Rect button = shownFrame(map, outlet);
            ASSERT_GT(button.width(), 0) << outlet << " is not shown";
            // Two rectangles are apart when one lies wholly beyond the other on at least one axis.
            // Touching edges pass: a dial from x 100 with width 200 and a button at x 300 are
            // apart.
            const bool apart =
                button.x() >= dial.x() + dial.width() || dial.x() >= button.x() + button.width() ||
                button.y() >= dial.y() + dial.height() || dial.y() >= button.y() + button.height();
            EXPECT_TRUE(apart) << outlet << " at " << button.x() << ", " << button.y()
                               << " overlaps the dial at " << dial.x() << ", " << dial.y() << " ("
                               << dial.width() << " x " << dial.height() << ")";
        }
    }
}

TEST_F(NightControlTest, StopBeforeTheRingOrDuringSnoozePostsNoMelody) {
    // Nothing sounds at the stop in either round, so the story has no melody, even when the alarm
    // has rung earlier in the night.
    for (bool snoozed : {false, true}) {
        screen().startAlarm();
        if (snoozed) {
            doAlarm();
            driver.runFor(0.1);
            ASSERT_TRUE(orvelle::SoundManager::Instance().isPlaying());
            screen().snoozePressed();
        }
        screen().stopPressed();
        EXPECT_FALSE(orvelle::SoundManager::Instance().isPlaying()) << snoozed;
        ASSERT_FALSE(facebook().wokeUp.empty());
        EXPECT_EQ(facebook().wokeUp.back().melody, std::nullopt) << snoozed;
        while (auto* alert = ui::AlertView::visibleAlert())
            alert->dismiss(0, false);
    }
}

TEST_F(NightControlTest, ANightWithoutStatisticsEndsWithTheNoDataAlert) {
    screen().startAlarm();
    // Gives the night a known least length for the check of the sleep time below.
    time->clock().advance(60);
    screen().stopPressed();
    auto* alert = ui::HeadlessControls::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "No sleep data");
    EXPECT_EQ(ui::HeadlessControls::buttonTitles(*alert), std::vector<std::string>{"Ok"});
    // The story counts the seconds from the stored start to the stop.
    double started = orvelle::DataSource::data().objectForKey("AlarmStartTimeKey").date()->absoluteTime;
    EXPECT_GE(facebook().wokeUp.back().totalSleepTime, 60);
    // The clock is read after the stop, so this holds as long as it has moved by less than the
    // tolerance since then.
    EXPECT_NEAR(facebook().wokeUp.back().totalSleepTime, time->clock().now() - started, 1e-6);
}

TEST(NoDataAlertTest, TheMessageFollowsTheNightsLength) {
    struct Case {
        std::optional<std::int32_t> lengthSeconds; // none: no statistics at all
        std::int32_t cycles;
        const char* key;
    };
    // A night of 1200 seconds is too short and one of 2400 is not, so the limit lies between them.
    // Missing statistics get the general message, and a night with cycles gets none.
    const Case cases[] = {
        {1200, 0, "TooShortForDataAnalyzing"},
        {2400, 0, "NoDataMessage"},
        {std::nullopt, 0, "NoDataMessage"},
        {2400, 3, nullptr},
    };
    for (const Case& c : cases) {
        orvelle::SleepStats stats;
        stats.cycles = c.cycles;
        stats.lengthSeconds = c.lengthSeconds.value_or(0);
        auto key = orvelle::AlarmClockViewController::noDataMessageKey(c.lengthSeconds ? &stats : nullptr);
        // Both sides turn a missing key into "none", because a std::string must not be built from
        // a null pointer; it also makes the comparison one of text, not of addresses.
        EXPECT_EQ(key ? std::string(key) : "none", c.key ? std::string(c.key) : "none");
    }
}

} // namespace
