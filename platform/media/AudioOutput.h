#pragma once

#include "platform/foundation/Result.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace media {

class Mixer;

// The one audio output device of the program, opened through SDL2 audio (the driver is
// SDL's choice, or SDL_AUDIODRIVER: "dummy" and "disk" serve tests), with a Mixer of the
// device's rate and channels rendered in the device's callback, and a service thread that
// reports finished sounds and decodes streams ahead. Made and destroyed on one thread.
class AudioOutput {
public:
    struct Options {
        int sampleRate = 48000; // a wish: the device may choose another rate
        int channels = 2;
        int bufferFrames = 1024;
    };

    static foundation::Result<std::unique_ptr<AudioOutput>> open(const Options& options);
    // The program's output, opened on first use. When no device can be opened it falls back
    // to SDL's dummy driver (nothing is heard, time passes as if played), and when even that
    // fails to a mixer without a device (nothing advances).
    static AudioOutput& shared();
    static std::shared_ptr<Mixer> sharedMixer();

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    std::shared_ptr<Mixer> mixer() const { return m_mixer; }
    int sampleRate() const;
    int channels() const;
    // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy", ...), or "" without device.
    const std::string& driverName() const { return m_driverName; }

private:
    AudioOutput() = default;
    static std::unique_ptr<AudioOutput> withoutDevice(const Options& options);
    void startService();

    std::shared_ptr<Mixer> m_mixer;
    std::uint32_t m_device = 0;
    bool m_ownsAudioSubsystem = false;
    std::string m_driverName;
    std::thread m_serviceThread;
    std::atomic<bool> m_stopping{false};
};

} // namespace media
