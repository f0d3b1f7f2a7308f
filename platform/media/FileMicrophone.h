#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/Microphone.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace foundation {
class Thread;
}

namespace media {

class Resampler;
class SoundFileReader;

// A sound file heard as if through a microphone, for tests and for replaying a recorded
// night. The file is converted to 22050 Hz mono 16-bit; after its end the microphone hears
// silence. Blocks are paced by the shared Clock: a timer on the given run loop (or on a thread
// of its own) delivers, every `interval` seconds, every whole block of 512 frames that the
// clock has reached since start() — so on a simulated clock blocks arrive as time is moved,
// in time order with the other threads' timers, and one second always brings 22050 frames
// (43 blocks, the rest carried to the next delivery). With an interval of 0 there is no timer
// and whoever drives the microphone calls deliverDue() itself, from one thread.
class FileMicrophone : public Microphone {
public:
    explicit FileMicrophone(MicrophoneOptions options);
    ~FileMicrophone() override;

    std::string_view name() const override { return "file"; }
    // Opens the file; an unreadable file is an error.
    foundation::Result<void> start() override;
    bool stop() override;
    bool isRunning() const override { return m_running.load(std::memory_order_acquire); }

    // Delivers every whole block due by the clock's present time.
    void deliverDue();
    // Frames delivered since start().
    std::uint64_t framesDelivered() const { return m_delivered.load(std::memory_order_relaxed); }

private:
    void fillBlock();
    void runOnLoop(const foundation::RunLoop::Task& task);

    MicrophoneOptions m_options;
    std::unique_ptr<foundation::Thread> m_thread; // when no loop was given
    std::shared_ptr<foundation::RunLoop> m_loop;
    foundation::Timer m_timer;
    std::atomic<bool> m_running{false};
    std::atomic<std::uint64_t> m_delivered{0};
    double m_startTime = 0;
    // Used on the delivering thread only.
    std::unique_ptr<SoundFileReader> m_reader;
    std::unique_ptr<Resampler> m_resampler;
    std::vector<float> m_decoded;
    std::vector<float> m_converted;
    std::size_t m_convertedOffset = 0;
    bool m_atEnd = false;
    std::array<std::int16_t, maxBlockFrames> m_block{};
};

} // namespace media
