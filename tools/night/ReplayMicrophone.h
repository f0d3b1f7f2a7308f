#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/Microphone.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace media {
class FileMicrophone;
}

namespace orvelle {

// A microphone for nights replayed on the Clock: from each start it hands on blocks of 512
// frames at 22050 Hz on the loop it is given, each block when the clock reaches the end of
// its 512 frames, so that on a simulated clock every block due before a moment has arrived
// when that moment's timers run. The frames come from a sound file (silence after its end)
// or from a function.
class ReplayMicrophone : public media::Microphone {
public:
    static constexpr int BlockFrames = 512;
    // Fills block `index` (counted from the start) with BlockFrames frames.
    using BlockSource = std::function<void(std::int64_t index, std::int16_t* block)>;

    // A file the audio layer decodes, converted to 22050 Hz mono 16-bit.
    static std::unique_ptr<ReplayMicrophone> ofFile(const std::filesystem::path& path,
                                                    std::shared_ptr<foundation::RunLoop> loop);
    static std::unique_ptr<ReplayMicrophone> ofBlocks(BlockSource source,
                                                      std::shared_ptr<foundation::RunLoop> loop);
    ~ReplayMicrophone() override;

    std::string_view name() const override { return "replay"; }
    foundation::Result<void> start() override;
    bool stop() override;
    bool isRunning() const override { return m_running; }

private:
    explicit ReplayMicrophone(std::shared_ptr<foundation::RunLoop> loop);
    // On the loop.
    void arm();
    void deliverDue();

    std::shared_ptr<foundation::RunLoop> m_loop;
    std::unique_ptr<media::FileMicrophone> m_file; // the "file" backend, driven from here
    BlockSource m_source;                          // block replays
    bool m_running = false;                        // on the loop, or while the loop is not delivering
    std::int64_t m_nextBlock = 0;
    double m_startTime = 0; // monotonic
    foundation::Timer m_timer;
    std::array<std::int16_t, BlockFrames> m_block{};
};

} // namespace orvelle
