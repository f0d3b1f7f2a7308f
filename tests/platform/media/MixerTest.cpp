/*
 * Renders mixer voices into plain float arrays and compares the output frame by frame, with no
 * audio device involved. A MixerVoice wraps a shared PcmBuffer and keeps its own position; once
 * added and set playing, it is summed into each render() call. Finishing takes two steps: render()
 * marks the voice finished, then service() calls its handler and gives up its slot. Buffers and
 * mixers share a rate of 1000 Hz, so output frames match buffer frames one to one.
 */
#include "platform/media/Mixer.h"
#include "platform/media/MixerVoice.h"
#include "platform/media/PcmBuffer.h"

#include <gtest/gtest.h>

#include <numeric>

using media::Mixer;
using media::MixerVoice;
using media::PcmBuffer;

namespace {

// A mono buffer whose samples count up, so every sample shows where it came from.
std::shared_ptr<const PcmBuffer> rampBuffer(std::size_t frames, float step = 0.001f) {
    auto buffer = std::make_shared<PcmBuffer>();
    buffer->sampleRate = 1000;
    buffer->channels = 1;
    // Values start at one step and not at zero, so even the first frame differs from silence. With
    // the default step, 100 frames run from 0.001 to 0.1, well below clipping.
    for (std::size_t frame = 0; frame < frames; ++frame)
        buffer->samples.push_back(float(frame + 1) * step);
    return buffer;
}

// Renders the frames in calls of at most block frames, the last one shorter if need be: 1000
// frames in blocks of 37 make 27 full calls and one of a single frame. Offsets are multiplied by
// the channel count because the output is interleaved.
std::vector<float> render(Mixer& mixer, std::size_t frames, std::size_t block = 64) {
    std::vector<float> out(frames * std::size_t(mixer.channels()));
    for (std::size_t done = 0; done < frames; done += block)
        mixer.render(out.data() + done * std::size_t(mixer.channels()), std::min(block, frames - done));
    return out;
}

} // namespace

TEST(MixerTest, VoicePlaysOnceThenSilenceAndReportsFinishedThroughService) {
    Mixer mixer(1000, 1);
    auto buffer = rampBuffer(100);
    auto voice = MixerVoice::withBuffer(buffer);
    int finished = 0;
    voice->setFinishedHandler([&] { ++finished; });
    voice->setPlaying(true);
    ASSERT_TRUE(mixer.addVoice(voice));

    // The sound ends 36 frames into the second block of 64, so the mixer must fill the rest of
    // that block with silence.
    auto out = render(mixer, 256);
    for (std::size_t frame = 0; frame < 100; ++frame)
        ASSERT_FLOAT_EQ(out[frame], buffer->samples[frame]) << frame;
    for (std::size_t frame = 100; frame < 256; ++frame)
        ASSERT_EQ(out[frame], 0.0f) << frame;
    EXPECT_TRUE(voice->hasFinished());
    EXPECT_EQ(finished, 0); // reported on the service thread only
    mixer.service();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mixer.voiceCount(), 0u);
    // A second service() must not report the same ending again.
    mixer.service();
    EXPECT_EQ(finished, 1);
    // Silent frames count too: all 256 are included, though the voice had only 100.
    EXPECT_EQ(mixer.framesRendered(), 256u);
}

TEST(MixerTest, LoopsRepeatWithoutGapAndACountedLoopEnds) {
    struct Case {
        int loops;
        std::size_t plays; // how many times the sound is heard in 1000 frames
    };
    // The loop count is the number of repeats after the first play: 0 plays once, 2 plays three
    // times, and -1 goes on for as long as the mixer renders, here 1000 / 100 = 10 plays.
    for (Case test : {Case{-1, 10}, Case{0, 1}, Case{2, 3}}) {
        Mixer mixer(1000, 1);
        auto buffer = rampBuffer(100);
        auto voice = MixerVoice::withBuffer(buffer);
        voice->setLoops(test.loops);
        voice->setPlaying(true);
        ASSERT_TRUE(mixer.addVoice(voice));
        auto out = render(mixer, 1000, 37); // blocks that do not divide the sound
        for (std::size_t frame = 0; frame < 1000; ++frame) {
            // With 2 loops, frame 250 lies in play 2 and expects sample 50, while frame 300 would
            // be play 3 and expects silence.
            float expected = frame / 100 < test.plays ? buffer->samples[frame % 100] : 0.0f;
            ASSERT_FLOAT_EQ(out[frame], expected) << "loops " << test.loops << " frame " << frame;
        }
        EXPECT_EQ(voice->hasFinished(), test.loops >= 0);
    }
}

TEST(MixerTest, VoicesAddUpAndTheSumIsClipped) {
    Mixer mixer(1000, 2);
    auto loud = std::make_shared<PcmBuffer>(PcmBuffer{1000, 2, std::vector<float>(200, 0.7f)});
    auto quiet = std::make_shared<PcmBuffer>(PcmBuffer{1000, 2, std::vector<float>(200, -0.2f)});
    std::vector<std::shared_ptr<MixerVoice>> voices;
    // Two voices share the loud buffer, which works because the position belongs to the voice. The
    // quiet voice comes last on purpose for the check: clipping after each addition would give 1.0
    // - 0.2 = 0.8, while clipping the finished sum of 1.2 gives 1.0.
    for (auto& buffer : {loud, loud, quiet}) {
        voices.push_back(MixerVoice::withBuffer(buffer));
        voices.back()->setPlaying(true);
        ASSERT_TRUE(mixer.addVoice(voices.back()));
    }
    auto out = render(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f); // 0.7 + 0.7 - 0.2 clipped
    mixer.removeVoice(*voices[0]);
    out = render(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // Index 19 is the right channel of the tenth and last frame.
    EXPECT_FLOAT_EQ(out[19], 0.5f);
}

TEST(MixerTest, GainGlidesAcrossOneBlockThenHolds) {
    Mixer mixer(1000, 1);
    auto voice = MixerVoice::withBuffer(
        std::make_shared<PcmBuffer>(PcmBuffer{1000, 1, std::vector<float>(1000, 0.8f)}));
    voice->setPlaying(true);
    ASSERT_TRUE(mixer.addVoice(voice));
    // The new gain is not applied at once. The next render() spreads the change over its block:
    // 0.75 / 100 = 0.0075 a frame, so frame 49 has gain 0.625 and output 0.5.
    mixer.setGain(0.25f);
    std::vector<float> out(100);
    mixer.render(out.data(), 100);
    // From 1.0 towards 0.25 in equal steps, reaching it at the block's last frame.
    EXPECT_NEAR(out[0], 0.8f * (1.0f - 0.75f / 100), 1e-6);
    EXPECT_NEAR(out[49], 0.8f * (1.0f - 0.75f * 50 / 100), 1e-6);
    EXPECT_NEAR(out[99], 0.2f, 1e-6);
    for (std::size_t frame = 1; frame < 100; ++frame)
        ASSERT_LT(out[frame], out[frame - 1]);
    mixer.render(out.data(), 100);
    for (float sample : out)
        ASSERT_NEAR(sample, 0.2f, 1e-6);
}

TEST(MixerTest, PausedVoiceHoldsItsPositionAndVolumeScales) {
    Mixer mixer(1000, 1);
    auto buffer = rampBuffer(100);
    auto voice = MixerVoice::withBuffer(buffer);
    voice->setPlaying(true);
    voice->setVolume(0.5f);
    ASSERT_TRUE(mixer.addVoice(voice));
    // Blocks are as long as each render, so playing changes exactly on a block boundary. Unlike
    // the mixer's gain, the voice's volume, set before its first render, applies in full from
    // frame 0.
    auto first = render(mixer, 30, 30);
    voice->setPlaying(false);
    auto paused = render(mixer, 30, 30);
    voice->setPlaying(true);
    auto resumed = render(mixer, 30, 30);
    for (std::size_t frame = 0; frame < 30; ++frame) {
        EXPECT_FLOAT_EQ(first[frame], 0.5f * buffer->samples[frame]);
        EXPECT_EQ(paused[frame], 0.0f);
        EXPECT_FLOAT_EQ(resumed[frame], 0.5f * buffer->samples[30 + frame]);
    }
    // The 30 paused frames are not counted, though the mixer rendered 90.
    EXPECT_EQ(voice->framesPlayed(), 60u);
}

// These voices are never set playing, yet each holds a slot. Adding a voice that is already in
// succeeds even when the mixer is full, as it needs no second slot, and removeVoice() frees a slot
// at once, without waiting for service().
TEST(MixerTest, AVoiceSlotIsRefusedWhenAllAreTaken) {
    Mixer mixer(1000, 1);
    auto buffer = rampBuffer(10);
    std::vector<std::shared_ptr<MixerVoice>> voices;
    for (std::size_t index = 0; index < Mixer::maxVoices; ++index) {
        voices.push_back(MixerVoice::withBuffer(buffer));
        ASSERT_TRUE(mixer.addVoice(voices.back()));
    }
    EXPECT_FALSE(mixer.addVoice(MixerVoice::withBuffer(buffer)));
    EXPECT_TRUE(mixer.addVoice(voices.front())); // already there
    mixer.removeVoice(*voices.front());
    EXPECT_TRUE(mixer.addVoice(MixerVoice::withBuffer(buffer)));
}
