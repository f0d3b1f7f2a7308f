/*
 * Passes microphone blocks to one callback while the running flag is set. The mutex orders
 * setCallback(), start() and stop(); the audio thread takes no lock and looks only at the atomic
 * flag, which is why the callback must be bound while stopped.
 */
#include "engine/AERecord.h"

#include "platform/foundation/Log.h"
#include "platform/media/Microphone.h"
#include "platform/media/NoMicrophone.h"

namespace orvelle {

AERecord& AERecord::getInstance() {
    static AERecord recorder([] {
        auto microphone = media::microphoneFromEnvironment();
        if (microphone)
            return std::move(*microphone);
        foundation::logf("microphone: {}; recording without one", microphone.error().message());
        return std::unique_ptr<media::Microphone>(std::make_unique<media::NoMicrophone>());
    }());
    return recorder;
}

AERecord::AERecord(std::unique_ptr<media::Microphone> microphone) : m_microphone(std::move(microphone)) {
    m_microphone->setBlockHandler(
        [this](const std::int16_t* samples, int frames) { auCallback(samples, frames); });
}

AERecord::~AERecord() {
    // The block handler holds this object's address, so delivery has to end before the members go.
    stop();
}

void AERecord::setCallback(Callback callback, void* userData) {
    std::lock_guard lock(m_mutex);
    m_callback = callback;
    m_userData = userData;
}

bool AERecord::start() {
    std::lock_guard lock(m_mutex);
    if (m_running.load())
        return true;
    // Set before the microphone starts, or auCallback() would drop the first blocks.
    m_running.store(true);
    if (auto started = m_microphone->start(); !started)
        foundation::logf("Error: {} ({})", "couldn't open the remote I/O unit", started.error().message());
    return true;
}

bool AERecord::stop() {
    std::lock_guard lock(m_mutex);
    if (!m_running.load())
        return false;
    m_running.store(false);
    // Once the backend has stopped no block is being delivered.
    m_microphone->stop();
    return true;
}

void AERecord::auCallback(const std::int16_t* samples, int frames) {
    // The audio thread: no allocation, I/O or logging here.
    if (!m_running.load() || frames <= 0)
        return;
    // Counts frames even when no callback is bound.
    m_framesRendered.fetch_add(frames);
    if (m_callback)
        m_callback(samples, frames, m_userData);
}

} // namespace orvelle
