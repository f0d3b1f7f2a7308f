#pragma once

#include "platform/media/Microphone.h"

#include <cstdint>

namespace media {

// The default capture device through SDL2 audio (SDL_AUDIODRIVER chooses the driver; the
// disk driver reads SDL_DISKAUDIOFILEIN). SDL converts whatever the device gives to
// 22050 Hz mono 16-bit; the callback hands the frames on in blocks of at most 512.
class SdlMicrophone : public Microphone {
public:
    SdlMicrophone() = default;
    ~SdlMicrophone() override;

    std::string_view name() const override { return "sdl"; }
    foundation::Result<void> start() override;
    bool stop() override;
    bool isRunning() const override { return m_device != 0; }

    // The audio thread's entry (SDL's callback).
    void captured(const std::uint8_t* bytes, int length) const;

private:
    std::uint32_t m_device = 0;
};

} // namespace media
