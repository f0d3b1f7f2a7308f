/*
 * Sums the voices into an output block on the audio thread and passes slower work to a service
 * thread. render() raises a request through a flag and a semaphore, waitForServiceRequest()
 * consumes it, and service() then refills streams, retires finished voices and wakes those waiting
 * for a frame count. The voice slots are shared under m_mutex; the gain and the frame counters are
 * atomics.
 */
#include "platform/media/Mixer.h"

#include "platform/foundation/Check.h"
#include "platform/media/MixerVoice.h"

#include <algorithm>
#include <chrono>

namespace media {

Mixer::Mixer(int sampleRate, int channels) : m_sampleRate(sampleRate), m_channels(channels) {
    ORVELLE_CHECK(sampleRate > 0 && channels > 0, "Give the Mixer a positive rate and channel count.");
}

Mixer::~Mixer() = default;

void Mixer::render(float* out, std::size_t frames) {
    const std::size_t count = frames * std::size_t(m_channels);
    std::fill(out, out + count, 0.0f);
    bool wantsService = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto& voice : m_voices) {
            if (voice && voice->mixInto(out, frames, m_channels))
                wantsService = true;
        }
    }

    // The gain moves from its last value to the new one across the block.
    float target = std::clamp(m_gain.load(std::memory_order_relaxed), 0.0f, 1.0f);
    float start = m_appliedGain;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Using frame + 1 makes the last frame land exactly on the target: going from 0 to 1 over
        // 4 frames gives 0.25, 0.5, 0.75 and 1. The next block then starts from there without a
        // step.
        float gain = frames > 1 ? start + (target - start) * float(frame + 1) / float(frames) : target;
        float* samples = out + frame * std::size_t(m_channels);
        for (int channel = 0; channel < m_channels; ++channel)
            samples[channel] = std::clamp(samples[channel] * gain, -1.0f, 1.0f);
    }
    m_appliedGain = target;

    std::uint64_t rendered = m_framesRendered.fetch_add(frames, std::memory_order_acq_rel) + frames;
    std::uint64_t wanted = m_framesWanted.load(std::memory_order_relaxed);
    if (wantsService || (wanted != 0 && rendered >= wanted))
        requestService();
}

void Mixer::requestService() {
    // Only the call that turns the flag from false to true releases the semaphore. The flag is
    // cleared only after an acquire, so the count never passes the 1 that a binary semaphore can
    // hold.
    if (!m_serviceRequested.exchange(true, std::memory_order_acq_rel))
        m_serviceSignal.release();
}

void Mixer::wakeService() {
    requestService();
}

void Mixer::waitForServiceRequest() {
    m_serviceSignal.acquire();
    // Cleared before the caller goes on to service(), so a request arriving after this point
    // signals again instead of being lost.
    m_serviceRequested.store(false, std::memory_order_release);
}

bool Mixer::addVoice(std::shared_ptr<MixerVoice> voice) {
    std::lock_guard lock(m_mutex);
    // All slots are searched for the voice before a free one is taken, as a free slot may come
    // before the one it already holds. Adding a voice twice therefore succeeds without mixing it
    // twice.
    for (auto& slot : m_voices) {
        if (slot == voice)
            return true;
    }
    for (auto& slot : m_voices) {
        if (!slot) {
            slot = std::move(voice);
            return true;
        }
    }
    return false;
}

void Mixer::removeVoice(const MixerVoice& voice) {
    std::shared_ptr<MixerVoice> removed; // released after the lock, on this thread
    std::lock_guard lock(m_mutex);
    for (auto& slot : m_voices) {
        if (slot.get() == &voice) {
            removed = std::move(slot);
            slot.reset();
        }
    }
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(m_mutex);
    return std::size_t(
        std::count_if(m_voices.begin(), m_voices.end(), [](auto& voice) { return bool(voice); }));
}

void Mixer::setGain(float gain) {
    m_gain.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Mixer::service() {
    std::array<std::shared_ptr<MixerVoice>, maxVoices> voices;
    {
        std::lock_guard lock(m_mutex);
        // Working on a copy keeps the lock short, so render() doesn't wait for stream refills or
        // finished handlers. It also lets removeVoice() take the same mutex below, and keeps each
        // voice alive until this call ends.
        voices = m_voices;
    }
    for (auto& voice : voices) {
        if (!voice)
            continue;
        if (voice->takeFinished()) {
            removeVoice(*voice);
            voice->runFinishedHandler();
        } else if (voice->wantsService()) {
            voice->service();
        }
    }
    { std::lock_guard lock(m_waitMutex); }
    // Taking m_waitMutex just before this closes a gap: a waiter that has checked the frame count
    // but isn't asleep yet still holds it, so the notification can't slip past.
    m_framesCondition.notify_all();
}

bool Mixer::waitForFramesRendered(std::uint64_t frames, double timeoutSeconds) {
    std::unique_lock lock(m_waitMutex);
    m_framesWanted.store(frames, std::memory_order_relaxed);
    bool reached = m_framesCondition.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                              [&] { return framesRendered() >= frames; });
    m_framesWanted.store(0, std::memory_order_relaxed);
    return reached;
}

} // namespace media
