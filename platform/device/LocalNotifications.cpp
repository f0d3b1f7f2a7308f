/*
 * Keeps a sorted list of notifications and a single timer armed for the earliest. Each change to
 * the list re-arms the timer under the mutex; when the timer runs, fireDue moves the due entries
 * from scheduled to received, re-arms, and shows them after letting go of the lock. This state
 * lives in its own shared object, so a timer task can tell whether the scheduler is gone.
 */
#include "platform/device/LocalNotifications.h"

#include "platform/device/DesktopNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <mutex>

namespace device {
namespace {

// The timer runs on monotonic time while fire dates are wall time: waking at least this
// often notices a wall clock that was set forward.
constexpr double LongestWait = 60; // seconds

} // namespace

// Must be owned by a shared_ptr: otherwise weak_from_this is empty and the timer's task does
// nothing.
struct LocalNotifications::State : std::enable_shared_from_this<State> {
    std::shared_ptr<foundation::RunLoop> loop;
    std::shared_ptr<DesktopNotifications> desktop;

    mutable std::mutex mutex;
    // rearm relies on the order to look only at the front, fireDue to take the due ones as a
    // prefix.
    std::vector<LocalNotification> scheduled; // guarded by mutex, earliest first
    std::vector<LocalNotification> received;  // guarded by mutex
    foundation::Timer timer;                  // guarded by mutex

    // Arms the timer for the earliest notification. Caller holds mutex.
    void rearm() {
        // Cancelling first keeps at most one timer pending, and none when the list is empty.
        timer.cancel();
        if (scheduled.empty())
            return;
        // The shared clock is the one the loop runs on from its next turn.
        double wait = scheduled.front().fireDate - foundation::Clock::shared().now();
        // A date already past gives a negative wait, raised to 0. One 3600 seconds away gives 60:
        // that wake-up finds nothing due and arms the timer again.
        wait = std::clamp(wait, 0.0, LongestWait);
        // A strong pointer here would form a cycle, as the state owns the timer that holds this
        // task.
        timer = loop->schedule(wait, [weakState = weak_from_this()] {
            if (auto state = weakState.lock())
                state->fireDue();
        });
    }

    // On the loop's thread.
    void fireDue() {
        std::vector<LocalNotification> fired;
        {
            std::lock_guard lock(mutex);
            double now = foundation::Clock::shared().now();
            // A date equal to now is due: with dates 10, 20 and 30 at time 20, the first two fire
            // and 30 stays.
            auto firstLater =
                std::find_if(scheduled.begin(), scheduled.end(),
                             [now](const LocalNotification& each) { return each.fireDate > now; });
            fired.assign(scheduled.begin(), firstLater);
            scheduled.erase(scheduled.begin(), firstLater);
            received.insert(received.end(), fired.begin(), fired.end());
            // Needed even when nothing was due, or the chain of capped waits would end here.
            rearm();
        }
        // Shown outside the lock, so a slow desktop call does not hold up threads that schedule or
        // cancel.
        if (desktop)
            for (const auto& notification : fired)
                desktop->show(notification.alertBody);
    }
};

LocalNotifications& LocalNotifications::shared() {
    static LocalNotifications notifications(foundation::RunLoop::mainShared(),
                                            std::make_shared<DesktopNotifications>());
    return notifications;
}

LocalNotifications::LocalNotifications(std::shared_ptr<foundation::RunLoop> loop,
                                       std::shared_ptr<DesktopNotifications> desktop)
    : m_state(std::make_shared<State>()) {
    m_state->loop = std::move(loop);
    m_state->desktop = std::move(desktop);
}

LocalNotifications::~LocalNotifications() {
    // fireDue may be replacing the timer on the loop's thread, hence the lock.
    std::lock_guard lock(m_state->mutex);
    m_state->timer.cancel();
}

void LocalNotifications::scheduleLocalNotification(LocalNotification notification) {
    std::lock_guard lock(m_state->mutex);
    auto& scheduled = m_state->scheduled;
    // upper_bound lands behind equal dates, which keeps scheduling order: a new 20 goes last into
    // 10, 20, 20.
    auto later = std::upper_bound(
        scheduled.begin(), scheduled.end(), notification.fireDate,
        [](double fireDate, const LocalNotification& each) { return fireDate < each.fireDate; });
    scheduled.insert(later, std::move(notification));
    m_state->rearm();
}

std::vector<LocalNotification> LocalNotifications::scheduledLocalNotifications() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->scheduled;
}

void LocalNotifications::cancelLocalNotification(const LocalNotification& notification) {
    std::lock_guard lock(m_state->mutex);
    auto& scheduled = m_state->scheduled;
    // Equality compares all fields, so a notification that differs only in userInfo is not found.
    auto found = std::find(scheduled.begin(), scheduled.end(), notification);
    if (found == scheduled.end())
        return;
    scheduled.erase(found);
    m_state->rearm();
}

void LocalNotifications::cancelAllLocalNotifications() {
    std::lock_guard lock(m_state->mutex);
    m_state->scheduled.clear();
    m_state->rearm();
}

std::vector<LocalNotification> LocalNotifications::receivedLocalNotifications() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

} // namespace device
