/*
 * Checks which reminders KRAlerts schedules, on which dates and with which texts, with clock and
 * time zone fixed. Types 0 to 2 are single reminders, each with a counter in the user defaults
 * that selects its text; type 3 is a series of sixteen Sundays. The tests schedule, then read the
 * result back from the shared notification list by the type id in each entry's userInfo. Expected
 * dates are written in UTC, so 14:00 stands for 15:00 in a Berlin winter.
 */
#include "social/alerts/KRAlerts.h"

#include "platform/device/LocalNotifications.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

using social::KRAlerts;
using testing_support::utcDate;

namespace {

// Each test runs in Berlin (UTC+1 in winter, +2 from the last Sunday of March) with a clean
// schedule.
class KRAlertsRemindersTest : public testing::Test {
protected:
    KRAlertsRemindersTest() {
        // Defaults and schedule are shared by the process. A counter left over from another test
        // would shift the texts, so both are cleared before and after.
        foundation::UserDefaults::resetStandardForTesting();
        notifications().cancelAllLocalNotifications();
    }
    ~KRAlertsRemindersTest() override {
        notifications().cancelAllLocalNotifications();
        foundation::UserDefaults::resetStandardForTesting();
    }
    static device::LocalNotifications& notifications() { return device::LocalNotifications::shared(); }
    static std::vector<device::LocalNotification> reminders(int type) {
        std::vector<device::LocalNotification> found;
        for (auto& notification : notifications().scheduledLocalNotifications()) {
            // A notification without the type id, such as a plain alarm, yields null here and is
            // passed over.
            const foundation::Value* id = notification.userInfo.find(KRAlerts::localNotificationTypeIdKey);
            if (id && id->intValue() == type)
                found.push_back(notification);
        }
        return found;
    }
    // The clock is moved by a difference, not set to a time, so going back from 17 to 14 December
    // is a jump of minus three days.
    void setNow(double absoluteTime) { time.clock().jumpWallClock(absoluteTime - time.clock().now()); }
    // The key is optional and is dereferenced unchecked, so call this only for types that have a
    // counter; the tests pass 0 to 2.
    static std::int64_t counter(int type) {
        return foundation::UserDefaults::standard().integerForKey(
            *KRAlerts::numberOfShowsKeyForLocalNotificationType(type));
    }

    testing_support::ScopedTimeZone zone{"Europe/Berlin"};
    testing_support::TemporaryHome home;
    // Thursday 17 December 2026, 10:00 in Berlin.
    testing_support::SimulatedTime time{utcDate(2026, 12, 17, 9).absoluteTime};
};

TEST_F(KRAlertsRemindersTest, OnAThursdayTheSundayReminderIsSkippedAndTheOthersFallOnTuesdayAndFriday) {
    KRAlerts::alerts()->scheduleLocalNotifications();

    EXPECT_TRUE(reminders(0).empty());
    // Three days after Thursday the 17th is Sunday the 20th, the day the weekly series begins. The
    // skipped reminder leaves its counter at 0, so no text is used up.
    EXPECT_EQ(counter(0), 0);
    struct Case {
        int type;
        foundation::Date date;
        std::string body;
    };
    // Type 1 falls five days ahead, on the 22nd, and type 2 eight days ahead, on the 25th.
    for (const auto& c :
         {Case{1, utcDate(2026, 12, 22, 14),
               "Fall asleep to a lull sound: Orvelle turns it down as you drift off."},
          Case{2, utcDate(2026, 12, 25, 14), "New alarm sounds and clock faces wait in Orvelle."}}) {
        SCOPED_TRACE(c.type);
        auto found = reminders(c.type);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].fireDate, c.date.absoluteTime);
        EXPECT_EQ(found[0].timeZone, "Europe/Berlin");
        EXPECT_EQ(found[0].alertBody, c.body);
        EXPECT_EQ(found[0].alertAction, "Open");
        EXPECT_EQ(counter(c.type), 1);
    }

    // Sixteen Sundays at 15:00 local time, the first in three days, the last after the change to
    // summer time; texts in turn from the first.
    auto sundays = reminders(3);
    ASSERT_EQ(sundays.size(), 16u);
    EXPECT_EQ(sundays[0].fireDate, utcDate(2026, 12, 20, 14).absoluteTime);
    EXPECT_EQ(sundays[1].fireDate, utcDate(2026, 12, 27, 14).absoluteTime);
    // Fifteen weeks after 20 December is 4 April, when 15:00 in Berlin is 13:00 UTC. Adding fixed
    // weeks of seconds would land on 14:00 UTC, an hour late.
    EXPECT_EQ(sundays[15].fireDate, utcDate(2027, 4, 4, 13).absoluteTime);
    EXPECT_EQ(sundays[0].alertBody, "A new week starts tomorrow: wake up rested with Orvelle.");
    EXPECT_EQ(sundays[3].alertBody, sundays[0].alertBody);
    EXPECT_NE(sundays[1].alertBody, sundays[0].alertBody);
}

TEST_F(KRAlertsRemindersTest, TheTextsGoInTurnFromTheSecondAndCycle) {
    setNow(utcDate(2026, 12, 14, 9).absoluteTime); // a Monday: the 3-day one is Thursday
    std::vector<std::string> bodies;
    for (int round = 0; round < 4; ++round) {
        // The counter reaches 1, 2, 3 and 4 over the rounds; modulo three texts that selects
        // places 1, 2, 0 and 1, counted from 0.
        KRAlerts::alerts()->scheduleLocalNotificationWithType(0);
        bodies.push_back(reminders(0).back().alertBody);
        // Clears the schedule but not the counter, so the next round finds only its own reminder
        // and still moves on to the next text.
        notifications().cancelAllLocalNotifications();
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          "Orvelle wakes you in your lightest sleep. Try it tonight.",
                          "Set your wake time and let Orvelle find the best moment to wake you.",
                          "How did you sleep? Start a night with Orvelle and see your sleep cycles.",
                          "Orvelle wakes you in your lightest sleep. Try it tonight.",
                      }));
    EXPECT_EQ(counter(0), 4);
}

TEST_F(KRAlertsRemindersTest, OnASundayTheSeriesStartsTheNextSunday) {
    setNow(utcDate(2026, 12, 20, 16).absoluteTime); // Sunday 17:00
    EXPECT_EQ(KRAlerts::getNextSundayDate(), utcDate(2026, 12, 27, 14).absoluteTime);
    // In UTC it is still Saturday, so the weekday has to be taken from local time; otherwise the
    // answer would be the 20th.
    setNow(utcDate(2026, 12, 19, 23, 30).absoluteTime); // Sunday 00:30 in Berlin
    EXPECT_EQ(KRAlerts::getNextSundayDate(), utcDate(2026, 12, 27, 14).absoluteTime);
}

// A bundle whose lists are missing or empty.
class SilentAlerts : public KRAlerts {
public:
    // Replaces the text lookup for every type, so the Sunday series is left without texts as well.
    std::vector<std::string> notificationTextsForType(int) const override { return {}; }
};

TEST_F(KRAlertsRemindersTest, ATypeWithoutTextsSchedulesNothingAndKeepsItsCounter) {
    SilentAlerts alerts;
    alerts.scheduleLocalNotifications();
    EXPECT_TRUE(notifications().scheduledLocalNotifications().empty());
    for (int type = 0; type < 3; ++type)
        EXPECT_EQ(counter(type), 0) << type;
}

TEST_F(KRAlertsRemindersTest, CancellingAndReschedulingTouchesOnlyTheReminders) {
    // The alarm carries no type id, which is what tells it apart from the reminders.
    device::LocalNotification alarm;
    alarm.fireDate = utcDate(2026, 12, 18, 6).absoluteTime;
    alarm.alertBody = "Alarm";
    notifications().scheduleLocalNotification(alarm);

    auto alerts = KRAlerts::alerts();
    alerts->scheduleLocalNotifications();
    alerts->scheduleLocalNotifications(); // the second replaces the first
    // One alarm, types 1 and 2 (type 0 is skipped on a Thursday) and sixteen Sundays. Without the
    // replacement there would be 1 + 2 * 18 = 37.
    EXPECT_EQ(notifications().scheduledLocalNotifications().size(), 1u + 2u + 16u);
    // Scheduling again counts as another show, even though the first reminder was replaced before
    // it fired.
    EXPECT_EQ(counter(1), 2);

    alerts->cancelLocalNotifications();
    EXPECT_EQ(notifications().scheduledLocalNotifications(), std::vector<device::LocalNotification>{alarm});
}

} // namespace
