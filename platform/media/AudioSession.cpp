/*
 * Keeps one process-wide record of the sound category and the active flag. Each getter and setter
 * locks for itself, so reading both is not one snapshot. Interruptions leave that record alone and
 * only become notifications.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace media {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

void AudioSession::setCategory(std::uint32_t category) {
    std::lock_guard lock(m_mutex);
    m_category = category;
}

std::uint32_t AudioSession::category() const {
    std::lock_guard lock(m_mutex);
    return m_category;
}

void AudioSession::setActive(bool active) {
    std::lock_guard lock(m_mutex);
    m_active = active;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

// The notification is sent from a task on the main run loop, whichever thread calls, with the
// session's address as its object.
void AudioSession::postInterruption(bool began) {
    const void* object = this;
    foundation::RunLoop::mainShared()->post([object, began] {
        foundation::NotificationCenter::defaultCenter().post(interruptionNotification, object,
                                                             foundation::Dictionary{{"Began", began}});
    });
}

} // namespace media
