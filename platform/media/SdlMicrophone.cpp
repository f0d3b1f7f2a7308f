/*
 * Captures from the default device through SDL, whose audio thread passes each block to captured
 * and on to deliver. The device id doubles as the running state, with 0 for stopped. Each
 * successful start holds one reference to SDL's audio subsystem, which stop gives back.
 */
#include "platform/media/SdlMicrophone.h"

#include <SDL.h>

#include <fmt/format.h>

namespace media {

namespace {

void SDLCALL captureCallback(void* user, Uint8* stream, int length) {
    // The cast must name the same type as the pointer stored in userdata by start.
    static_cast<const SdlMicrophone*>(user)->captured(stream, length);
}

} // namespace

// The callback holds a raw pointer to this object, so the device has to be closed first.
SdlMicrophone::~SdlMicrophone() {
    stop();
}

foundation::Result<void> SdlMicrophone::start() {
    // Starting twice succeeds without a second SDL_InitSubSystem, which a single stop could not
    // balance.
    if (m_device != 0)
        return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return foundation::Error(fmt::format("start microphone: {}", SDL_GetError()));
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = maxBlockFrames;
    wanted.callback = captureCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts the device's own format to this one.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device == 0) {
        // The message is taken before SDL is shut down, which could replace it.
        auto error = foundation::Error(fmt::format("start microphone: {}", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    m_device = device;
    // SDL opens devices paused; callbacks begin only now, after m_device is set.
    SDL_PauseAudioDevice(device, 0);
    return {};
}

bool SdlMicrophone::stop() {
    if (m_device == 0)
        return false;
    // Closing waits for a callback that is running, so none comes after this.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

void SdlMicrophone::captured(const std::uint8_t* bytes, int length) const {
    // The length is in bytes. With one 16-bit channel a sample is a frame, so 1024 bytes are 512
    // frames.
    deliver(reinterpret_cast<const std::int16_t*>(bytes), std::size_t(length) / sizeof(std::int16_t));
}

} // namespace media
