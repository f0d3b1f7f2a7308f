#pragma once

#include <memory>
#include <mutex>
#include <optional>

namespace device {

// The idle timer: while it is disabled the device stays awake. Disabling it inhibits the
// screen saver (through SDL, once a window's video is up) and takes an idle and sleep
// inhibitor from systemd-logind over the system bus; enabling it again lets both go. Where
// there is no system bus or no logind (containers, CI) that is logged once and the state is
// kept all the same. Each time it becomes disabled or enabled, idleTimerChangedNotification
// (object: the timer) is posted on the thread that changed it. Safe from any thread; the
// screen saver is switched on the main run loop.
class IdleTimer {
public:
    static constexpr const char* idleTimerChangedNotification = "IdleTimerChangedNotification";
    // The notification's user info: "disabled" (bool) and "holds" (integer).
    static constexpr const char* userInfoDisabledKey = "disabled";
    static constexpr const char* userInfoHoldsKey = "holds";

    // What the layer did, for tests and diagnostics.
    struct State {
        bool idleTimerDisabled = false;
        bool screenSaverInhibited = false; // SDL was told to keep the screen on
        bool sleepInhibited = false;       // a logind inhibitor is held
        int inhibitorsTaken = 0;
        int holds = 0; // Hold objects alive
        bool operator==(const State&) const = default;
    };

    // Keeps the idle timer disabled while it lives, whatever setIdleTimerDisabled() is told
    // meanwhile; holds are counted, and the last one going lets the timer follow the flag
    // again. For work that must not be put to sleep (building or unpacking a document).
    class Hold {
    public:
        explicit Hold(IdleTimer& timer);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        IdleTimer& m_timer;
    };

    static IdleTimer& shared();

    IdleTimer();
    // Lets an inhibitor still held go.
    ~IdleTimer();
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    // Setting the current value again does nothing.
    void setIdleTimerDisabled(bool disabled);
    // Whether the device is kept awake: the flag is set or a Hold lives.
    bool isIdleTimerDisabled() const;
    // Called by the window backend on the main thread once SDL's video is up, so that a
    // window made after the idle timer was disabled keeps the screen on too.
    void displayStarted();

    State state() const;

private:
    struct Display;

    // Sets the flag (unless nothing is given) and the count of holds, then takes or lets go the inhibitor and
    // the screen saver as the two together ask.
    void update(std::optional<bool> disabled, int holdChange);
    void takeInhibitor();
    void releaseInhibitor();
    void applyToDisplay();

    mutable std::mutex m_mutex;
    bool m_disabled = false;
    int m_holds = 0;
    int m_inhibitorFile = -1;
    int m_inhibitorsTaken = 0;
    bool m_missingLoginManagerLogged = false;
    std::shared_ptr<Display> m_display; // shared with the tasks posted to the main loop
};

} // namespace device
