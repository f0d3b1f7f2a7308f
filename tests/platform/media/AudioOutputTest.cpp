#include "platform/media/AudioOutput.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Mixer.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

using media::AudioOutput;
using media::AudioPlayer;
using namespace media_testing;

namespace {

// An output on SDL's disk driver: what the device plays lands in a file of raw floats.
class DiskOutput {
public:
    DiskOutput() {
        m_environment.set("SDL_AUDIODRIVER", "disk")
            .set("SDL_DISKAUDIOFILE", (m_folder.path() / "played.raw").string())
            .set("SDL_DISKAUDIODELAY", "2"); // milliseconds per block: faster than real time
        auto opened = AudioOutput::open({.sampleRate = 48000, .channels = 2, .bufferFrames = 1024});
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
        if (opened)
            m_output = std::move(*opened);
    }

    AudioOutput& output() { return *m_output; }
    const std::filesystem::path& folder() const { return m_folder.path(); }

    // Closes the device and gives what it played.
    std::vector<float> played() {
        m_output.reset();
        return readFloatFile(m_folder.path() / "played.raw");
    }

private:
    testing_support::TemporaryDirectory m_folder;
    testing_support::ScopedEnvironment m_environment;
    std::unique_ptr<AudioOutput> m_output;
};

std::size_t firstSoundingFrame(const std::vector<float>& samples, std::size_t from = 0) {
    for (std::size_t frame = from; frame < samples.size() / 2; ++frame) {
        if (std::fabs(samples[frame * 2]) > 1e-4f)
            return frame;
    }
    return samples.size() / 2;
}

// The frame after the last one that sounds.
std::size_t endOfSound(const std::vector<float>& samples) {
    for (std::size_t frame = samples.size() / 2; frame > 0; --frame) {
        if (std::fabs(samples[(frame - 1) * 2]) > 1e-4f)
            return frame;
    }
    return 0;
}

} // namespace

TEST(AudioOutputTest, DiskDriverPlaysASoundOnceAndItsEndIsReported) {
    DiskOutput disk;
    ASSERT_EQ(disk.output().driverName(), "disk");
    ASSERT_EQ(disk.output().sampleRate(), 48000);
    auto path = disk.folder() / "tone.wav";
    writeSound(path, sineWave(480, 0.25, 48000, 1, 0.5f), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto player = AudioPlayer::makeWithFile(path, disk.output().mixer());
    ASSERT_TRUE(player);
    bool finished = false;
    (*player)->setFinishedHandler([&](AudioPlayer&) { finished = true; });
    ASSERT_TRUE((*player)->play());
    ASSERT_TRUE(foundation::RunLoop::current().runUntil([&] { return finished; }, 30));
    auto mixer = disk.output().mixer();
    ASSERT_TRUE(mixer->waitForFramesRendered(mixer->framesRendered() + 4096, 30));

    auto played = disk.played();
    std::size_t start = firstSoundingFrame(played);
    ASSERT_LT(start, played.size() / 2);
    // The tone: a quarter second, on both channels, then only silence.
    auto expected = sineWave(480, 0.25, 48000, 1, 0.5f);
    for (std::size_t frame = 0; frame < expected.size(); frame += 7) {
        ASSERT_NEAR(played[(start - 1 + frame) * 2], expected[frame], 1e-5) << frame;
        ASSERT_EQ(played[(start - 1 + frame) * 2], played[(start - 1 + frame) * 2 + 1]);
    }
    std::size_t end = start - 1 + expected.size();
    EXPECT_EQ(rms(played.data() + end * 2, played.size() - end * 2), 0.0);
    EXPECT_GE(played.size() / 2, end + 4096);
}

TEST(AudioOutputTest, DiskDriverPlaysALoopWithoutEndUntilStopped) {
    DiskOutput disk;
    auto path = disk.folder() / "loop.caf";
    // 0.1 s of 200 Hz: whole cycles, so the loop joins without a step.
    writeSound(path, sineWave(200, 0.1, 48000, 1, 0.4f), 48000, 1, SF_FORMAT_CAF | SF_FORMAT_FLOAT);
    auto player = AudioPlayer::makeWithFile(path, disk.output().mixer());
    ASSERT_TRUE(player);
    (*player)->setNumberOfLoops(-1);
    auto mixer = disk.output().mixer();
    std::uint64_t playedFrom = mixer->framesRendered();
    ASSERT_TRUE((*player)->play());
    ASSERT_TRUE(mixer->waitForFramesRendered(mixer->framesRendered() + 48000, 60));
    EXPECT_TRUE((*player)->isPlaying());
    (*player)->stop();
    std::uint64_t stoppedAt = mixer->framesRendered();
    ASSERT_TRUE(mixer->waitForFramesRendered(stoppedAt + 8192, 30));

    auto played = disk.played();
    std::size_t start = firstSoundingFrame(played);
    ASSERT_LT(start + 48000, played.size() / 2);
    for (std::size_t frame = start; frame < start + 38000; frame += 13)
        ASSERT_NEAR(played[frame * 2], played[(frame + 4800) * 2], 1e-5) << frame;
    // Silence once stopped. The file also holds the silence the device played before it
    // started calling the mixer, so the sound is measured from its own start; the blocks
    // being mixed when play and stop were called may count either way.
    std::size_t end = endOfSound(played);
    EXPECT_LE(end - start, std::size_t(stoppedAt - playedFrom) + 2048);
    EXPECT_GE(played.size() / 2 - end, 8192u - 2048u);
}
