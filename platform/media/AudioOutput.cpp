/*
 * Connects an SDL audio device to a Mixer and runs the thread that does the mixer's service work.
 * SDL calls renderCallback for blocks of sound, which the mixer renders, while the service thread
 * waits until the mixer requests service. Both use the same mixer, which must outlive them: the
 * destructor closes the device and joins the thread before the members go. The shared output tries
 * the normal device, then the dummy driver, then no device.
 */
#include "platform/media/AudioOutput.h"

#include "platform/foundation/Log.h"
#include "platform/media/Mixer.h"

#include <SDL.h>

#include <cstdlib>
#include <fmt/format.h>
#include <mutex>

namespace media {

using foundation::Error;
using foundation::Result;

namespace {

void SDLCALL renderCallback(void* user, Uint8* stream, int length) {
    auto& mixer = *static_cast<Mixer*>(user);
    // length counts bytes: 8192 bytes of stereo float are 8192 / (4 * 2) = 1024 frames.
    auto frames = std::size_t(length) / (sizeof(float) * std::size_t(mixer.channels()));
    mixer.render(reinterpret_cast<float*>(stream), frames);
}

} // namespace

Result<std::unique_ptr<AudioOutput>> AudioOutput::open(const Options& options) {
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Error(fmt::format("open audio output: {}", SDL_GetError()));
    // Set right after SDL_InitSubSystem succeeds, so the destructor gives the subsystem back on
    // the error returns below too.
    output->m_ownsAudioSubsystem = true;

    SDL_AudioSpec wanted{};
    wanted.freq = options.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(options.channels);
    wanted.samples = Uint16(options.bufferFrames);
    wanted.callback = renderCallback;
    SDL_AudioSpec obtained{};
    SDL_AudioSpec probe = wanted;
    // The device opens paused with a mixer of the wished rate; when it chooses another rate,
    // it is opened again with that one, so that the mixer and the device agree.
    auto mixer = std::make_shared<Mixer>(options.sampleRate, options.channels);
    probe.userdata = mixer.get();
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &probe, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0)
        return Error(fmt::format("open audio output: {}", SDL_GetError()));
    // With 48000 wished and 44100 obtained, the second mixer runs at 44100. The device is closed
    // first because its callback holds a raw pointer to the mixer replaced next.
    if (obtained.freq != options.sampleRate) {
        SDL_CloseAudioDevice(device);
        mixer = std::make_shared<Mixer>(obtained.freq, options.channels);
        probe = wanted;
        probe.freq = obtained.freq;
        probe.userdata = mixer.get();
        device = SDL_OpenAudioDevice(nullptr, 0, &probe, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device == 0)
            return Error(fmt::format("open audio output: {}", SDL_GetError()));
    }
    output->m_mixer = std::move(mixer);
    output->m_device = device;
    if (const char* driver = SDL_GetCurrentAudioDriver())
        output->m_driverName = driver;
    // The service thread reads m_mixer, so it starts after that is set; the device is unpaused
    // last.
    output->startService();
    SDL_PauseAudioDevice(device, 0);
    return output;
}

std::unique_ptr<AudioOutput> AudioOutput::withoutDevice(const Options& options) {
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    output->m_mixer = std::make_shared<Mixer>(options.sampleRate, options.channels);
    output->startService();
    return output;
}

void AudioOutput::startService() {
    m_serviceThread = std::thread([this] {
        for (;;) {
            m_mixer->waitForServiceRequest();
            // Checked after each wait, so a wake from the destructor ends the loop; the acquire
            // pairs with its release store.
            if (m_stopping.load(std::memory_order_acquire))
                return;
            m_mixer->service();
        }
    });
}

AudioOutput::~AudioOutput() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_serviceThread.joinable()) {
        // The flag is set before the wake: a thread woken first could find it false and wait
        // again.
        m_stopping.store(true, std::memory_order_release);
        m_mixer->wakeService();
        m_serviceThread.join();
    }
    if (m_ownsAudioSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioOutput::sampleRate() const {
    return m_mixer->sampleRate();
}

int AudioOutput::channels() const {
    return m_mixer->channels();
}

AudioOutput& AudioOutput::shared() {
    // Made once and kept for the life of the process: players anywhere may still hold it.
    static AudioOutput* output = [] {
        Options options;
        auto opened = open(options);
        if (opened)
            return opened->release();
        foundation::logf("{}; playing on SDL's dummy driver", opened.error().message());
        // The failed open has already released its own hold on the audio subsystem, so the next
        // one can start it with this driver.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = open(options);
        if (opened)
            return opened->release();
        foundation::logf("{}; playing without a device", opened.error().message());
        return withoutDevice(options).release();
    }();
    return *output;
}

std::shared_ptr<Mixer> AudioOutput::sharedMixer() {
    return shared().mixer();
}

} // namespace media
