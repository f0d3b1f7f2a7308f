/*
 * Decides under one lock whether a level sound may play; a refusal leaves the stored time alone,
 * so a held level repeats.
 */
#include "app/settings/LevelSoundGate.h"

namespace orvelle {

LevelSoundGate& LevelSoundGate::shared() {
    static LevelSoundGate gate;
    return gate;
}

bool LevelSoundGate::admit(int level, double now) {
    std::lock_guard lock(m_mutex);
    if (level == m_lastLevel && now - m_lastPlayed < repeatInterval)
        return false;
    m_lastLevel = level;
    m_lastPlayed = now;
    return true;
}

} // namespace orvelle
