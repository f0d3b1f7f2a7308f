#pragma once

#include <mutex>

namespace orvelle {

// The placement test's rule for its level sounds: a level plays unless it is the level
// played last and less than a second has passed since. The program keeps one for the whole
// process, shared by every placement screen; the first level always plays. Safe from any
// thread.
class LevelSoundGate {
public:
    static constexpr double repeatInterval = 1.0;

    // The program's gate.
    static LevelSoundGate& shared();

    // Whether level may play at monotonic time now; when it may, it counts as played.
    bool admit(int level, double now);

private:
    std::mutex m_mutex;
    int m_lastLevel = -1;    // guarded by m_mutex
    double m_lastPlayed = 0; // guarded by m_mutex
};

} // namespace orvelle
