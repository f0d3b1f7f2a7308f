/*
 * Picks a microphone backend by name or from the environment, and cuts captured audio into blocks
 * for the handler. The backends share deliver() as their way to the handler, which keeps the block
 * limit in one place.
 */
#include "platform/media/Microphone.h"

#include "platform/media/FileMicrophone.h"
#include "platform/media/NoMicrophone.h"
#include "platform/media/SdlMicrophone.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

namespace media {

void Microphone::deliver(const std::int16_t* samples, std::size_t frames) const {
    if (!m_handler)
        return;
    // 1200 frames go out as blocks of 512, 512 and 176; zero frames make no call.
    while (frames > 0) {
        std::size_t block = std::min<std::size_t>(frames, maxBlockFrames);
        m_handler(samples, int(block));
        samples += block;
        frames -= block;
    }
}

foundation::Result<std::unique_ptr<Microphone>> makeMicrophone(std::string_view name,
                                                               const MicrophoneOptions& options) {
    if (name == "sdl")
        return std::unique_ptr<Microphone>(std::make_unique<SdlMicrophone>());
    if (name == "none")
        return std::unique_ptr<Microphone>(std::make_unique<NoMicrophone>());
    if (name == "file") {
        // Refused here, so a missing file name is reported before any microphone is made.
        if (options.file.empty())
            return foundation::Error("file microphone: no file given");
        return std::unique_ptr<Microphone>(std::make_unique<FileMicrophone>(options));
    }
    return foundation::Error(fmt::format("microphone: unknown kind \"{}\" (sdl, file or none)", name));
}

foundation::Result<std::unique_ptr<Microphone>> microphoneFromEnvironment() {
    const char* chosen = std::getenv("ORVELLE_MICROPHONE");
    MicrophoneOptions options;
    if (const char* file = std::getenv("ORVELLE_MICROPHONE_FILE"); file && *file)
        options.file = file;
    // A variable that is set but empty counts as unset, so it also selects "sdl".
    return makeMicrophone(chosen && *chosen ? chosen : "sdl", options);
}

} // namespace media
