#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>

namespace media {

class MixerVoice;

// Mixes the voices that play into one block of interleaved float frames, applies the
// program's own output gain and counts the frames it rendered. render() runs on the audio
// thread: it takes the mixer's lock (held only briefly by the other calls) and does no
// allocation, I/O or logging. What render() cannot do itself (reporting finished voices,
// refilling streams) it leaves to service(), which a service thread calls when
// waitForServiceRequest() returns; tests without a device call both directly.
class Mixer {
public:
    static constexpr std::size_t maxVoices = 32;

    Mixer(int sampleRate, int channels);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Audio thread: writes `frames` mixed frames to out (frames × channels() floats).
    void render(float* out, std::size_t frames);
    std::uint64_t framesRendered() const { return m_framesRendered.load(std::memory_order_acquire); }

    // Any thread. Returns false when every voice slot is taken.
    bool addVoice(std::shared_ptr<MixerVoice> voice);
    // Any thread; the voice is released on the calling thread, never on the audio thread.
    void removeVoice(const MixerVoice& voice);
    std::size_t voiceCount() const;

    // The program's own output gain, 0 … 1 (changes glide over one block, without a click).
    void setGain(float gain);
    float gain() const { return m_gain.load(std::memory_order_relaxed); }

    // Service thread: reports finished voices (removing them) and refills streams.
    void service();
    // Service thread: blocks until render() asks for service or wakeService() is called.
    void waitForServiceRequest();
    void wakeService();

    // Blocks until at least `frames` frames in all were rendered, or `timeoutSeconds` of real
    // time passed (a safety net for tests that wait for the device); returns whether they were.
    // Needs a service thread.
    bool waitForFramesRendered(std::uint64_t frames, double timeoutSeconds);

private:
    void requestService();

    const int m_sampleRate;
    const int m_channels;
    mutable std::mutex m_mutex;
    std::array<std::shared_ptr<MixerVoice>, maxVoices> m_voices; // guarded by m_mutex
    std::atomic<float> m_gain{1.0f};
    float m_appliedGain = 1.0f; // audio thread
    std::atomic<std::uint64_t> m_framesRendered{0};
    std::atomic<std::uint64_t> m_framesWanted{0}; // 0: nobody waits for frames
    std::atomic<bool> m_serviceRequested{false};
    std::binary_semaphore m_serviceSignal{0};
    std::mutex m_waitMutex;
    std::condition_variable m_framesCondition;
};

} // namespace media
