#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace foundation {
class RunLoop;
}

namespace media {

// A source of microphone audio for the sleep engine: mono, signed 16-bit samples at 22050 Hz,
// handed to one block handler in blocks of at most 512 frames, between start() and stop().
// Backends are chosen by name: "sdl" (the default capture device through SDL2), "file" (a
// sound file played as if heard, paced by the shared Clock) and "none" (runs, hears nothing).
// start(), stop() and setBlockHandler() belong to one thread at a time.
//
// For the engine's recorder: bind the handler once, then start and stop as the night needs.
// A failed start() leaves the microphone stopped and says why; a recorder that must stay
// marked running until a watchdog restarts it keeps that mark itself. No block arrives once
// stop() has returned, so the handler's target may go after it. Blocks are whole 512-frame
// blocks for "file" and what the device gave (at most 512 frames each) for "sdl".
class Microphone {
public:
    static constexpr int sampleRate = 22050;
    static constexpr int maxBlockFrames = 512;

    // Called with each block: on the audio thread for "sdl", on the microphone's run loop for
    // "file". It must not allocate, do I/O or log (it may take the engine's lock).
    using BlockHandler = std::function<void(const std::int16_t* samples, int frames)>;

    virtual ~Microphone() = default;
    virtual std::string_view name() const = 0;

    // Set while stopped.
    void setBlockHandler(BlockHandler handler) { m_handler = std::move(handler); }
    // Starts capture; when already running nothing changes. An error says what failed and
    // leaves the microphone stopped.
    virtual foundation::Result<void> start() = 0;
    // Stops capture; no block is delivered once it returned. False when it was not running.
    virtual bool stop() = 0;
    virtual bool isRunning() const = 0;

protected:
    // Hands samples to the handler in blocks of at most maxBlockFrames.
    void deliver(const std::int16_t* samples, std::size_t frames) const;

private:
    BlockHandler m_handler;
};

// Where the backends take their input from.
struct MicrophoneOptions {
    std::filesystem::path file;                // for "file": any sound file the decoder reads
    std::shared_ptr<foundation::RunLoop> loop; // for "file": whose timer delivers; null: a thread of its own
    double interval = 0.125;                   // for "file": seconds between deliveries (exact in binary)
};

// The backend of that name: "sdl", "file" or "none".
foundation::Result<std::unique_ptr<Microphone>> makeMicrophone(std::string_view name,
                                                               const MicrophoneOptions& options);
// The backend the environment names: $ORVELLE_MICROPHONE (default "sdl"), with
// $ORVELLE_MICROPHONE_FILE as the file of "file".
foundation::Result<std::unique_ptr<Microphone>> microphoneFromEnvironment();

} // namespace media
