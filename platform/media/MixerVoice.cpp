/*
 * Plays one sound, from a buffer held in memory or from a stream feed, by adding its samples to
 * what the mixer has gathered so far. The audio thread advances the sound in mixInto(), while the
 * service thread refills the feed and runs the finished handler. The two sides and the control
 * calls meet only in atomics, so the voice has no lock of its own.
 */
#include "platform/media/MixerVoice.h"

#include "platform/foundation/Check.h"
#include "platform/media/StreamFeed.h"

#include <algorithm>

namespace media {

std::shared_ptr<MixerVoice> MixerVoice::withBuffer(std::shared_ptr<const PcmBuffer> buffer) {
    ORVELLE_CHECK(buffer, "Pass MixerVoice::withBuffer a buffer.");
    // The constructor is private, so std::make_shared can't be used here.
    std::shared_ptr<MixerVoice> voice(new MixerVoice);
    voice->m_buffer = std::move(buffer);
    return voice;
}

std::shared_ptr<MixerVoice> MixerVoice::withStream(std::unique_ptr<StreamFeed> feed) {
    ORVELLE_CHECK(feed, "Pass MixerVoice::withStream a feed.");
    std::shared_ptr<MixerVoice> voice(new MixerVoice);
    voice->m_feed = std::move(feed);
    return voice;
}

MixerVoice::~MixerVoice() = default;

bool MixerVoice::mixInto(float* out, std::size_t frames, int channels) {
    if (!m_playing.load(std::memory_order_acquire) || m_finished.load(std::memory_order_relaxed))
        return false;
    float gain = m_volume.load(std::memory_order_relaxed);
    if (m_buffer)
        return mixBuffer(out, frames, channels, gain);

    std::size_t taken = m_feed->mixInto(out, frames, gain);
    m_framesPlayed.fetch_add(taken, std::memory_order_relaxed);
    // A short read alone isn't the end: the feed may merely have run dry, and the voice then stays
    // active and plays on once it is refilled.
    if (taken < frames && m_feed->ended()) {
        m_playing.store(false, std::memory_order_release);
        m_finished.store(true, std::memory_order_release);
        return true;
    }
    return m_feed->wantsFill();
}

bool MixerVoice::mixBuffer(float* out, std::size_t frames, int channels, float gain) {
    const std::size_t length = m_buffer->frameCount();
    // Swapping in -1 takes each request once. A frame past the end is cut to the length, which
    // leads straight to the loop or finish case below.
    if (auto seek = m_seekRequest.exchange(-1, std::memory_order_acquire); seek >= 0)
        m_position = std::min<std::size_t>(std::size_t(seek), length);
    const float* samples = m_buffer->samples.data();
    const auto width = std::size_t(channels);
    std::size_t done = 0;
    while (done < frames) {
        if (m_position >= length) {
            int loops = m_loopsLeft.load(std::memory_order_relaxed);
            // The length test stops an empty buffer set to loop forever from spinning here without
            // end. With 2 loops left the count goes 2, 1, 0, so the sound plays three times in
            // all.
            if (loops == 0 || length == 0) {
                m_playing.store(false, std::memory_order_release);
                m_finished.store(true, std::memory_order_release);
                return true;
            }
            if (loops > 0)
                m_loopsLeft.store(loops - 1, std::memory_order_relaxed);
            m_position = 0;
        }
        // Each pass copies up to the end of the block or of the buffer, whichever is nearer. A
        // looping 100-frame buffer fills a 256-frame block in runs of 100, 100 and 56.
        std::size_t run = std::min(frames - done, length - m_position);
        const float* source = samples + m_position * width;
        float* target = out + done * width;
        for (std::size_t index = 0; index < run * width; ++index)
            target[index] += gain * source[index];
        m_position += run;
        done += run;
        m_framesPlayed.fetch_add(run, std::memory_order_relaxed);
    }
    return false;
}

void MixerVoice::service() {
    if (m_feed)
        m_feed->fill(m_loopsLeft);
}

bool MixerVoice::wantsService() const {
    return m_finished.load(std::memory_order_acquire) || (m_feed && m_feed->wantsFill());
}

void MixerVoice::runFinishedHandler() const {
    if (m_finishedHandler)
        m_finishedHandler();
}

} // namespace media
