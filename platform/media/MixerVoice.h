#pragma once

#include "platform/media/PcmBuffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {

class StreamFeed;

// One sound in the mixer: a decoded buffer or a stream, with its own volume, loop count and
// play state. Control calls are safe from any thread; mixInto belongs to the audio thread,
// service and takeFinished to the mixer's service thread.
class MixerVoice {
public:
    // Called on the service thread once the voice played to its end (not when removed).
    using FinishedHandler = std::function<void()>;

    // The buffer must have the mixer's rate and channel count.
    static std::shared_ptr<MixerVoice> withBuffer(std::shared_ptr<const PcmBuffer> buffer);
    // The feed must deliver the mixer's rate and channel count.
    static std::shared_ptr<MixerVoice> withStream(std::unique_ptr<StreamFeed> feed);
    ~MixerVoice();
    MixerVoice(const MixerVoice&) = delete;
    MixerVoice& operator=(const MixerVoice&) = delete;

    // Repeats after the first play: 0 plays once, a negative count loops without end.
    void setLoops(int loops) { m_loopsLeft.store(loops, std::memory_order_relaxed); }
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setPlaying(bool playing) { m_playing.store(playing, std::memory_order_release); }
    bool isPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool hasFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Frames played since the start, loops included.
    std::uint64_t framesPlayed() const { return m_framesPlayed.load(std::memory_order_relaxed); }
    // Moves a buffer voice to a frame (taken at the next audio block); streams ignore it.
    void seekToFrame(std::size_t frame) {
        m_seekRequest.store(std::int64_t(frame), std::memory_order_release);
    }
    // Set before the voice is added to a mixer.
    void setFinishedHandler(FinishedHandler handler) { m_finishedHandler = std::move(handler); }

    // Audio thread: adds the next `frames` frames into out; returns whether the voice now
    // needs the service thread (it finished, or its stream wants more data).
    bool mixInto(float* out, std::size_t frames, int channels);

    // Service thread: refills a stream. Also called once before a stream voice is added.
    void service();
    bool wantsService() const;
    // Service thread: true once after the voice finished; the caller runs the handler.
    bool takeFinished() {
        return m_finished.load(std::memory_order_acquire) && !m_finishReported.exchange(true);
    }
    void runFinishedHandler() const;

private:
    MixerVoice() = default;
    bool mixBuffer(float* out, std::size_t frames, int channels, float gain);

    std::shared_ptr<const PcmBuffer> m_buffer;
    std::unique_ptr<StreamFeed> m_feed;
    FinishedHandler m_finishedHandler;

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_finishReported{false};
    std::atomic<float> m_volume{1.0f};
    std::atomic<int> m_loopsLeft{0};
    std::atomic<std::int64_t> m_seekRequest{-1};
    std::atomic<std::uint64_t> m_framesPlayed{0};
    std::size_t m_position = 0; // audio thread: next frame of the buffer
};

} // namespace media
