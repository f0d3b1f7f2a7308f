#pragma once

#include "platform/device/LocalNotification.h"

#include <memory>
#include <vector>

namespace foundation {
class RunLoop;
}

namespace device {

class DesktopNotifications;

// Schedules local notifications and fires them on a run loop when their moment comes. A
// notification that fires while the program runs is not shown to the program (the program
// already acts at that moment): it is removed from the schedule and kept in a record of
// received notifications, and shown on the desktop where a notification service runs.
// Nothing fires while the program is not running. Safe from any thread.
class LocalNotifications {
public:
    // The program's scheduler: fires on the main run loop and shows on the desktop.
    static LocalNotifications& shared();

    // Fires on `loop`; shows through `desktop` when one is given.
    LocalNotifications(std::shared_ptr<foundation::RunLoop> loop,
                       std::shared_ptr<DesktopNotifications> desktop);
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void scheduleLocalNotification(LocalNotification notification);
    // Those still to fire, earliest first (in scheduling order for the same moment).
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // Removes the first scheduled notification equal to `notification`.
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();

    // Those that fired while the program ran, in firing order.
    std::vector<LocalNotification> receivedLocalNotifications() const;

private:
    struct State;
    std::shared_ptr<State> m_state; // shared with the timer's task
};

} // namespace device
