/*
 * Joins a flag and a count of holds into one wish to stay awake, and acts only when that joint
 * value flips. update() takes or drops the logind inhibitor under m_mutex, then releases the
 * mutex, passes the wish to SDL and posts the notification. Logind is called on the changing
 * thread, SDL on the main one, through a Display that posted tasks can outlive. The display's
 * mutex is taken before m_mutex, so never lock it while holding m_mutex.
 */
#include "platform/device/IdleTimer.h"

#include "platform/device/BusCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <SDL.h>
#include <cerrno>
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace device {
namespace {

constexpr double LoginCallTimeout = 5; // seconds

} // namespace

// The screen-saver side, touched on the main thread only.
struct IdleTimer::Display {
    std::mutex mutex;
    bool keepAwake = false; // guarded by mutex: what the idle timer wants
    bool inhibited = false; // guarded by mutex: what SDL was last told

    // Tells SDL, when its video is up, whether to keep the screen on. Main thread.
    void apply() {
        std::lock_guard lock(mutex);
        bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        if (videoUp) {
            if (keepAwake)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        }
        // Stays false while video is down; keepAwake still holds the wish, and displayStarted()
        // applies it later.
        inhibited = videoUp && keepAwake;
    }
};

IdleTimer& IdleTimer::shared() {
    static IdleTimer timer;
    return timer;
}

IdleTimer::IdleTimer() : m_display(std::make_shared<Display>()) {}

IdleTimer::~IdleTimer() {
    std::lock_guard lock(m_mutex);
    releaseInhibitor();
}

// Passing no value leaves the flag as it is and changes only the count.
IdleTimer::Hold::Hold(IdleTimer& timer) : m_timer(timer) {
    m_timer.update(std::nullopt, +1);
}

IdleTimer::Hold::~Hold() {
    m_timer.update(std::nullopt, -1);
}

void IdleTimer::setIdleTimerDisabled(bool disabled) {
    update(disabled, 0);
}

void IdleTimer::update(std::optional<bool> disabled, int holdChange) {
    foundation::Dictionary userInfo;
    {
        std::lock_guard lock(m_mutex);
        // With the flag set and one hold alive, clearing the flag gives true before and after, so
        // nothing happens; when the hold then goes, the count drops to 0 and the inhibitor is
        // released. A second hold likewise posts no notification.
        bool before = m_disabled || m_holds > 0;
        m_disabled = disabled.value_or(m_disabled);
        m_holds += holdChange;
        bool after = m_disabled || m_holds > 0;
        if (before == after)
            return;
        if (after)
            takeInhibitor();
        else
            releaseInhibitor();
        userInfo = {{userInfoDisabledKey, after}, {userInfoHoldsKey, m_holds}};
    }
    // Runs after the lock is released because applyToDisplay() locks m_mutex again through
    // isIdleTimerDisabled(), and so would an observer that reads the timer.
    applyToDisplay();
    foundation::NotificationCenter::defaultCenter().post(idleTimerChangedNotification, this,
                                                         std::move(userInfo));
}

bool IdleTimer::isIdleTimerDisabled() const {
    std::lock_guard lock(m_mutex);
    return m_disabled || m_holds > 0;
}

void IdleTimer::displayStarted() {
    applyToDisplay();
}

IdleTimer::State IdleTimer::state() const {
    State state;
    {
        std::lock_guard lock(m_mutex);
        state.idleTimerDisabled = m_disabled || m_holds > 0;
        state.holds = m_holds;
        state.sleepInhibited = m_inhibitorFile >= 0;
        state.inhibitorsTaken = m_inhibitorsTaken;
    }
    std::lock_guard lock(m_display->mutex);
    state.screenSaverInhibited = m_display->inhibited;
    return state;
}

void IdleTimer::applyToDisplay() {
    {
        std::lock_guard lock(m_display->mutex);
        // Reads the current state rather than taking a value from update(): when two threads
        // change the timer at once, whichever writes last still stores the newest wish.
        m_display->keepAwake = isIdleTimerDisabled();
    }
    // SDL's video calls belong to the main thread; the latest wish is applied when the task runs.
    if (foundation::RunLoop::isMainThread()) {
        m_display->apply();
        return;
    }
    // The weak pointer lets a task that runs after the timer is gone do nothing.
    foundation::RunLoop::main().post([weakDisplay = std::weak_ptr<Display>(m_display)] {
        if (auto display = weakDisplay.lock())
            display->apply();
    });
}

// Call with m_mutex held. On failure the descriptor stays -1, so the next change to disabled asks
// again.
void IdleTimer::takeInhibitor() {
    if (m_inhibitorFile >= 0)
        return;
    int file = -1;
    auto taken = callBusMethod(
        Bus::System,
        {"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit"},
        LoginCallTimeout, "ask logind for an inhibitor",
        [](sd_bus_message* call) {
            return sd_bus_message_append(call, "ssss", "idle:sleep", "Orvelle",
                                         "Watching the night and ringing the alarm", "block");
        },
        [&file](sd_bus_message* reply) {
            // Logind keeps the inhibitor for as long as a copy of this descriptor is open. The
            // duplicate is numbered 3 or higher, clear of the standard streams, and closes on exec
            // so that a started program cannot prolong it.
            int received = -1;
            int result = sd_bus_message_read(reply, "h", &received);
            if (result < 0)
                return result;
            // The descriptor belongs to the reply: keep a copy of our own.
            file = fcntl(received, F_DUPFD_CLOEXEC, 3);
            return file < 0 ? -errno : 0;
        });
    if (taken) {
        m_inhibitorFile = file;
        ++m_inhibitorsTaken;
    } else if (!m_missingLoginManagerLogged) {
        m_missingLoginManagerLogged = true;
        foundation::logf("keep awake: {}; the system may sleep or dim while the idle timer is off",
                         taken.error().message());
    }
}

// Call with m_mutex held. Closing the descriptor is what ends the inhibitor; resetting it to -1
// makes a repeated call harmless.
void IdleTimer::releaseInhibitor() {
    if (m_inhibitorFile >= 0)
        ::close(m_inhibitorFile);
    m_inhibitorFile = -1;
}

} // namespace device
