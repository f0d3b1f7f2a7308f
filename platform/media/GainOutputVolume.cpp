/*
 * Keeps a volume and a mute flag under one mutex and turns them into the mixer's gain. The
 * starting volume is the gain the mixer already has.
 */
#include "platform/media/GainOutputVolume.h"

#include "platform/media/Mixer.h"

#include <algorithm>

namespace media {

GainOutputVolume::GainOutputVolume(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {
    m_volume = m_mixer->gain();
}

double GainOutputVolume::volume() const {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

void GainOutputVolume::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    {
        std::lock_guard lock(m_mutex);
        if (volume == m_volume)
            return;
        m_volume = volume;
        apply();
    }
    // Called after the lock is released, so that code it runs can call volume() without
    // deadlocking.
    postChange(volume);
}

bool GainOutputVolume::isMuted() const {
    std::lock_guard lock(m_mutex);
    return m_muted;
}

void GainOutputVolume::setMuted(bool muted) {
    std::lock_guard lock(m_mutex);
    m_muted = muted;
    apply();
}

void GainOutputVolume::apply() {
    // Muting leaves m_volume alone: 0.6 gives gain 0 while muted and 0.6 again afterwards.
    m_mixer->setGain(m_muted ? 0.0f : float(m_volume));
}

} // namespace media
