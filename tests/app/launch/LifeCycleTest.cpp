/*
 * Checks what the delegate does when the application resigns, terminates or becomes active: it
 * saves the settings, reissues alarm notifications and starts or stops the weather updates. The
 * tests launch a delegate, change the shared settings or the scheduled notifications, and call a
 * method of the delegate. They then read the effect from the archive on disk, from the
 * notifications or from the weather's timer.
 */
#include "tests/app/launch/LaunchFixture.h"

#include "core/localization/Localization.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundManager.h"
#include "platform/device/LocalNotifications.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/location/FixedLocationProvider.h"

#include <filesystem>

namespace {

using launch_test::LaunchFixture;
using orvelle::AppDelegate_iPad;
using orvelle::DataSource;

class LifeCycleTest : public LaunchFixture {
protected:
    // Notifications belong to one shared object, so those left by one test would be seen by the
    // next.
    void TearDown() override { device::LocalNotifications::shared().cancelAllLocalNotifications(); }
};

TEST_F(LifeCycleTest, ResignAndTerminationSaveTheSettingsAndUserDefaults) {
    for (bool terminate : {false, true}) {
        // An archive left by the pass before must not satisfy this one. The differing WakeUpTime
        // values, 400 and 420, serve the same end.
        std::filesystem::remove(DataSource::archivePath());
        auto delegate = launch();
        DataSource::data().setObject("WakeUpTime", terminate ? 420 : 400);
        if (terminate)
            delegate->willTerminate();
        else
            delegate->willResignActive();
        // Read straight from the file: DataSource already holds the new value in memory and would
        // show it even without a save.
        auto archive = foundation::KeyedUnarchiver::readFile(DataSource::archivePath(), "data");
        ASSERT_TRUE(archive) << archive.error().message();
        const foundation::Dictionary* saved = archive->dictionary();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ((*saved)["WakeUpTime"].intValue(), terminate ? 420 : 400);
        EXPECT_EQ((*saved)["FBShouldShowRegisterControllerOnStartupNumber"].intValue(), 2);
        auto preferences =
            foundation::UserDefaults::standard().objectForKey(orvelle::AppDelegateCommon::specialOfferKey);
        EXPECT_TRUE(preferences.boolValue());
    }
}

// Notifications are recognized by their body, the localized alarm text. A match is scheduled again
// with its date and time zone kept and its sound taken from the current selection, or the fallback
// name if the selected id finds no sound.
TEST_F(LifeCycleTest, TerminationReissuesAlarmNotificationsWithTheAlarmSound) {
    auto delegate = launch();
    std::string alarmText = orvelle::Localization::Instance().localizationForKey("_Loc_ALARM");
    auto builtIn = std::dynamic_pointer_cast<orvelle::SoundItemBuildIn>(
        delegate->soundManager().findSoundById(DataSource::data().stringForKey("SelectedAlarmId")));
    // The cast also gives null for a sound of another kind, and the cases below read the name
    // through this pointer.
    ASSERT_NE(builtIn, nullptr) << "the bundle's sounds give the alarm a built-in sound";
    struct Case {
        const char* name;
        std::string selectedAlarmId;
        std::string expectedSound;
    };
    const Case cases[] = {
        {"a built-in alarm", builtIn->soundId(), builtIn->name()},
        {"an alarm that no longer exists", "no-such-sound", AppDelegate_iPad::fallbackAlarmSoundName},
    };
    auto& notifications = device::LocalNotifications::shared();
    for (const Case& c : cases) {
        notifications.cancelAllLocalNotifications();
        DataSource::data().setObject("SelectedAlarmId", c.selectedAlarmId);
        device::LocalNotification alarm;
        alarm.fireDate = time->clock().now() + 3600;
        alarm.timeZone = "Europe/Berlin";
        alarm.alertBody = alarmText;
        alarm.soundName = "old.caf";
        // A copy that differs in its text alone, so the text must be what decides that one is
        // renewed and the other left.
        device::LocalNotification other = alarm;
        other.alertBody = "Something else";
        notifications.scheduleLocalNotification(alarm);
        notifications.scheduleLocalNotification(other);

        delegate->willTerminate();

        auto scheduled = notifications.scheduledLocalNotifications();
        // Two and not three: the renewed alarm replaces the old one instead of joining it.
        ASSERT_EQ(scheduled.size(), 2u) << c.name;
        auto renewed = std::find_if(scheduled.begin(), scheduled.end(),
                                    [&](const auto& n) { return n.alertBody == alarmText; });
        ASSERT_NE(renewed, scheduled.end()) << c.name;
        EXPECT_EQ(renewed->soundName, c.expectedSound) << c.name;
        EXPECT_EQ(renewed->fireDate, alarm.fireDate) << c.name;
        EXPECT_EQ(renewed->timeZone, "Europe/Berlin") << c.name;
        auto untouched = std::find_if(scheduled.begin(), scheduled.end(),
                                      [&](const auto& n) { return n.alertBody == "Something else"; });
        ASSERT_NE(untouched, scheduled.end()) << c.name;
        EXPECT_EQ(untouched->soundName, "old.caf") << c.name;
    }
}

TEST_F(LifeCycleTest, ActivationRunsTheWeatherOnlyWhenItIsOnAndLocationAllowed) {
    std::vector<std::unique_ptr<location::LocationProvider>> providers;
    providers.push_back(std::make_unique<location::FixedLocationProvider>([] {
        location::Location place;
        place.latitude = 59.91;
        place.longitude = 10.75;
        return place;
    }()));
    orvelle::WeatherManager located(foundation::Bundle::main(), {}, std::move(providers));
    located.startUpdatingWeather(); // asks for the place once: location is allowed from now on
    runFor(1);
    // Set before the launch, which hands the services to the delegate.
    services.weather = &located;
    auto delegate = launch();
    // Going back to true checks that an activation can restart the timer that an earlier one
    // stopped.
    for (bool available : {true, false, true}) {
        DataSource::data().setObject("WeatherAvailable", available);
        delegate->didBecomeActive();
        EXPECT_EQ(located.updateTimer().isValid(), available);
        EXPECT_FALSE(DataSource::data().boolForKey("LocationStatusDisabledByUser"));
    }
    // The last pass left the timer running, so resigning has something to stop.
    delegate->willResignActive();
    EXPECT_FALSE(located.updateTimer().isValid());
}

TEST_F(LifeCycleTest, ActivationStopsTheWeatherWhenNoPlaceCanBeFound) {
    auto delegate = launch();
    weather.startUpdatingWeather(); // no location source: the status becomes restricted
    runFor(1);
    delegate->didBecomeActive();
    // Unlike weather that is merely switched off, a place that cannot be found is also recorded in
    // the settings.
    EXPECT_TRUE(DataSource::data().boolForKey("LocationStatusDisabledByUser"));
    EXPECT_FALSE(weather.updateTimer().isValid());
}

TEST_F(LifeCycleTest, StopAlarmCancelsEveryNotification) {
    auto delegate = launch();
    device::LocalNotification any;
    any.fireDate = time->clock().now() + 60;
    // The text is not that of an alarm: stopAlarm cancels whatever is scheduled, while termination
    // picks by text.
    any.alertBody = "Something";
    device::LocalNotifications::shared().scheduleLocalNotification(any);
    delegate->stopAlarm();
    EXPECT_TRUE(device::LocalNotifications::shared().scheduledLocalNotifications().empty());
}

} // namespace
