#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace media {
class Microphone;
}

namespace orvelle {

// The sleep engine's microphone recorder: 22050 Hz, mono, signed 16-bit, handed to one
// callback in blocks of at most 512 samples on the audio thread. It drives one microphone
// backend of the audio layer. A start whose set-up fails prints an error line and still
// counts as running, so that the engine's audio watchdog, seeing no audio, stops and starts
// it again a second later. start() and stop() may be called from any thread, one at a time.
class AERecord {
public:
    using Callback = void (*)(const std::int16_t* samples, std::int32_t frames, void* userData);

    // The one recorder, on the microphone the environment names, made on first use.
    static AERecord& getInstance();

    explicit AERecord(std::unique_ptr<media::Microphone> microphone);
    ~AERecord();
    AERecord(const AERecord&) = delete;
    AERecord& operator=(const AERecord&) = delete;

    // Binds the callback and what it is handed (the engine binds audioDataFromRecorder and
    // its pipeline). Set while stopped.
    void setCallback(Callback callback, void* userData);

    // True when running afterwards or already.
    bool start();
    // False when it was not running.
    bool stop();
    bool isRunning() const { return m_running.load(); }

    // Frames handed to the callback since the recorder was made.
    std::int64_t framesRendered() const { return m_framesRendered.load(); }
    media::Microphone& microphone() { return *m_microphone; }

private:
    void auCallback(const std::int16_t* samples, int frames);

    std::mutex m_mutex; // one start or stop at a time
    std::unique_ptr<media::Microphone> m_microphone;
    std::atomic<bool> m_running{false};
    Callback m_callback = nullptr;
    void* m_userData = nullptr;
    std::atomic<std::int64_t> m_framesRendered{0};
};

} // namespace orvelle
