/*
 * Follows local notifications from scheduling to the received record and, where a desktop is
 * attached, to a fake notification service on a private bus. The clock is simulated, and a
 * notification fires only while the main run loop runs, so each test schedules, advances the loop
 * and then compares the lists. Showing one on the desktop finishes separately, which is why those
 * tests wait for the desktop to be idle before they count. The application badge is checked on its
 * own at the end.
 */
#include "platform/device/LocalNotifications.h"
#include "platform/device/DesktopNotifications.h"
#include "platform/device/IconBadge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <mutex>
#include <systemd/sd-bus.h>
#include <vector>

using device::DesktopNotifications;
using device::LocalNotification;
using device::LocalNotifications;
using foundation::RunLoop;
using testing_support::SimulatedTime;

namespace {

constexpr double Start = 700000000; // absolute time the tests start at

// Equal arguments give equal notifications, so the tests can build the expected lists with fresh
// calls instead of keeping the scheduled objects.
LocalNotification at(double secondsFromStart, std::string body) {
    return LocalNotification{Start + secondsFromStart, "Europe/Berlin", std::move(body), "", "", {}};
}

// Plays the desktop's notification service and keeps what it was asked to show.
struct FakeDesktop {
    struct Shown {
        std::string application, summary, body;
        std::int32_t expire;
    };
    std::mutex mutex;
    std::vector<Shown> shown;

    // Reads the arguments in the order of the signature "susssasa{sv}i": five basic values, then
    // the array of actions and the map of hints, which are skipped, then the expiry time. The skip
    // cannot be left out, as the reader has to move past both to reach the last value.
    static int notify(sd_bus_message* message, void* userData, sd_bus_error*) {
        auto& desktop = *static_cast<FakeDesktop*>(userData);
        // These point into the message and last only as long as it does; the strings in Shown are
        // copies.
        const char *application, *icon, *summary, *body;
        std::uint32_t replaces;
        std::int32_t expire;
        int result = sd_bus_message_read(message, "susss", &application, &replaces, &icon, &summary, &body);
        if (result >= 0)
            result = sd_bus_message_skip(message, "asa{sv}");
        if (result >= 0)
            result = sd_bus_message_read(message, "i", &expire);
        // A negative result makes sd-bus answer the caller with an error.
        if (result < 0)
            return result;
        std::lock_guard lock(desktop.mutex);
        desktop.shown.push_back({application, summary, body, expire});
        // The reply is the notification's id. Using the count after the insertion gives 1 for the
        // first, so 0, which is no valid id, is never handed out.
        return sd_bus_reply_method_return(message, "u", std::uint32_t(desktop.shown.size()));
    }
};

const sd_bus_vtable desktopVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", FakeDesktop::notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

class LocalNotificationsTest : public testing::Test {
protected:
    // By default the session bus address names a socket that does not exist, so no test reaches
    // the user's real desktop. A test that wants a service sets the address again.
    LocalNotificationsTest() {
        environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder.path() / "no-bus").string());
    }

    testing_support::TemporaryDirectory folder;
    testing_support::ScopedEnvironment environment;
    // Starts at the same moment as at() counts from, so at(50, ...) is due 50 seconds into the
    // test.
    SimulatedTime time{Start};
};

} // namespace

TEST_F(LocalNotificationsTest, ScheduledListIsEarliestFirstAndCancelRemovesOne) {
    LocalNotifications notifications(RunLoop::mainShared(), nullptr);
    auto alarm = at(100, "Alarm");
    // Makes the alarm differ from a plain at(100, "Alarm"), so the comparisons cover userInfo too.
    alarm.userInfo.set("kind", "alarm");
    notifications.scheduleLocalNotification(alarm);
    notifications.scheduleLocalNotification(at(50, "Earlier"));
    notifications.scheduleLocalNotification(at(100, "Same moment, later"));
    // Sorted by time, and by order of scheduling where times are equal: 50, then the two at 100.
    EXPECT_EQ(notifications.scheduledLocalNotifications(),
              (std::vector{at(50, "Earlier"), alarm, at(100, "Same moment, later")}));

    notifications.cancelLocalNotification(alarm);
    // The second cancel finds no match and must not take the other notification due at the same
    // moment.
    notifications.cancelLocalNotification(alarm);
    EXPECT_EQ(notifications.scheduledLocalNotifications(),
              (std::vector{at(50, "Earlier"), at(100, "Same moment, later")}));

    notifications.cancelAllLocalNotifications();
    EXPECT_TRUE(notifications.scheduledLocalNotifications().empty());
    // Runs past both due times, 50 and 100, to show that cancelling also stopped the firing.
    RunLoop::main().runFor(200);
    EXPECT_TRUE(notifications.receivedLocalNotifications().empty());
}

TEST_F(LocalNotificationsTest, FiringWhileRunningMovesTheNotificationToTheReceivedRecord) {
    LocalNotifications notifications(RunLoop::mainShared(), nullptr);
    notifications.scheduleLocalNotification(at(540, "Snoozed"));
    // A time in the past is accepted and fires once the loop runs.
    notifications.scheduleLocalNotification(at(-5, "Already due"));
    notifications.scheduleLocalNotification(at(7200, "Tomorrow"));

    // Stops half a second short of 540; the next run ends at 540.5, just past it.
    RunLoop::main().runFor(539.5);
    EXPECT_EQ(notifications.receivedLocalNotifications(), (std::vector{at(-5, "Already due")}));
    RunLoop::main().runFor(1);
    EXPECT_EQ(notifications.receivedLocalNotifications(),
              (std::vector{at(-5, "Already due"), at(540, "Snoozed")}));
    EXPECT_EQ(notifications.scheduledLocalNotifications(), (std::vector{at(7200, "Tomorrow")}));

    // The wall clock set forward past the last one: it fires within a minute.
    time.clock().jumpWallClock(7000);
    // The jump brings the wall clock to 540.5 + 7000 = 7540.5, past 7200, while the loop runs for
    // only 60 seconds more. A timer that merely waited out the original delay would still have
    // over 6500 seconds to go.
    RunLoop::main().runFor(60);
    EXPECT_EQ(notifications.receivedLocalNotifications().size(), 3u);
    EXPECT_TRUE(notifications.scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationsTest, FiredNotificationsAreShownOnTheDesktop) {
    testing_support::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    FakeDesktop fake;
    testing_support::BusService service(bus.address(), "org.freedesktop.Notifications",
                                        "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                        desktopVtable, &fake);
    // Replaces the fixture's dead address and has to come before the desktop object connects.
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());

    auto desktop = std::make_shared<DesktopNotifications>();
    LocalNotifications notifications(RunLoop::mainShared(), desktop);
    notifications.scheduleLocalNotification(at(10, "Alarm"));
    RunLoop::main().runFor(11);
    desktop->waitUntilIdle();
    EXPECT_EQ(desktop->shownCount(), 1);
    std::lock_guard lock(fake.mutex);
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].application, "Orvelle");
    // The notification's text is sent as the summary.
    EXPECT_EQ(fake.shown[0].summary, "Alarm");
    // An expiry of -1 leaves the display time to the notification service.
    EXPECT_EQ(fake.shown[0].expire, -1);
}

TEST_F(LocalNotificationsTest, WithoutANotificationServiceLogsOnce) {
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    auto desktop = std::make_shared<DesktopNotifications>();
    LocalNotifications notifications(RunLoop::mainShared(), desktop);
    notifications.scheduleLocalNotification(at(1, "One"));
    notifications.scheduleLocalNotification(at(2, "Two"));
    RunLoop::main().runFor(3);
    desktop->waitUntilIdle();
    // Both count as received although neither could be shown: the record does not depend on the
    // desktop.
    EXPECT_EQ(notifications.receivedLocalNotifications().size(), 2u);
    EXPECT_EQ(desktop->shownCount(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("notifications: open the session bus: ", 0), 0u) << lines[0];
}

TEST(IconBadge, KeepsTheNumber) {
    auto& badge = device::IconBadge::shared();
    badge.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(badge.applicationIconBadgeNumber(), 3);
    // The badge is one shared object, so the test also leaves it at zero.
    badge.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(badge.applicationIconBadgeNumber(), 0);
}
